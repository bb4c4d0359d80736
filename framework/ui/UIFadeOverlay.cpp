#include "framework/ui/UIFadeOverlay.h"

#include "framework/ui/UITweens.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::Task;

void UIFadeOverlay::Create(SceneObject& object, const Color& color) {
    _group = Ref<Platform::UI::CanvasGroup>(object.AddComponent<Platform::UI::CanvasGroup>());
    auto& image = object.AddComponent<Platform::UI::Image>();
    image.RaycastTarget = false;
    image.Tint = Color(Vec3(color), 1.0f);
    _image = Ref<Platform::UI::Image>(image);
}

Task<> UIFadeOverlay::FadeTo(float targetAlpha, float duration) {
    _running.Cancel();
    _running = Tasks::CancellationTokenSource();
    Platform::UI::CanvasGroup* group = _group.Get();
    Platform::UI::Image* image = _image.Get();
    if (!group || !image) co_return;
    if (targetAlpha > 0.0f) image->RaycastTarget = true;
    if (duration == 0.0f) {
        group->Alpha = targetAlpha;
        if (targetAlpha == 0.0f) image->RaycastTarget = false;
        co_return;
    }
    const float from = group->Alpha;
    Ref<Platform::UI::CanvasGroup> groupRef = _group;
    Ref<Platform::UI::Image> imageRef = _image;
    try {
        co_await Lerp01(
            duration, TimeScaleType::NORMAL,
            [groupRef, from, targetAlpha](float t) {
                if (auto* g = groupRef.Get())
                    g->Alpha = glm::mix(from, targetAlpha, std::clamp(t, 0.0f, 1.0f));
            },
            _running.Token());
    } catch (const Tasks::OperationCancelled&) {
        co_return; // taken over by a newer fade
    }
    if (targetAlpha == 0.0f)
        if (auto* i = imageRef.Get()) i->RaycastTarget = false;
}

void UIFadeOverlay::SetColor(const Color& color) {
    if (auto* image = _image.Get()) image->Tint = Color(Vec3(color), 1.0f);
}

} // namespace Loomwork::Core::UI
