#include "game/ui/UISafeArea.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace Ketch::UI {

using namespace Platform;
using Device::ScreenRect;

namespace {
bool Same(const ScreenRect& a, const ScreenRect& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}
} // namespace

void UISafeArea::OnCreate() {
    auto* rect = GetComponent<Platform::UI::RectTransform>();
    if (!rect) {
        LogError("Cannot apply safe area - no Layoutbox found.");
        Object().GetEngine().Destroy(Object());
        return;
    }
    _panel = Ref<Platform::UI::RectTransform>(rect);
    ScreenRect safe, screen;
    Read(safe, screen);
    Apply(safe, screen);
}

void UISafeArea::OnTick() {
    if (!_panel) return;
    ScreenRect safe, screen;
    Read(safe, screen);
    if (!Same(safe, _safeAreaRect) || !Same(screen, _screenRect)) Apply(safe, screen);
}

void UISafeArea::Read(ScreenRect& safe, ScreenRect& screen) const {
    Engine& engine = Object().GetEngine();
    if (auto* device = engine.Service<Device::DeviceServices>()) {
        safe = device->SafeArea();
        screen = device->Screen();
        return;
    }
    Vec2 size = engine.GetInput().ScreenSize();
    screen = {0, 0, size.x, size.y};
    safe = screen;
}

void UISafeArea::Apply(const ScreenRect& safe, const ScreenRect& screen) {
    _safeAreaRect = safe;
    _screenRect = screen;
    auto* rect = _panel.Get();
    if (!rect || screen.Width <= 0 || screen.Height <= 0) return;
    rect->AnchorMin = Vec2(safe.X / screen.Width, safe.Y / screen.Height);
    rect->AnchorMax = Vec2((safe.X + safe.Width) / screen.Width, (safe.Y + safe.Height) / screen.Height);
}

} // namespace Ketch::UI
