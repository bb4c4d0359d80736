/*
 * Shows, places and hides the joystick through references that may be unset, in which case the
 * call skips that part. ShowJoystick turns the object on and moves the base under the given pixel
 * by way of ToAnchoredPosition. SetHandle works apart from that: it places the handle from an
 * offset and the zone's height.
 */
#include "game/ui/UIElementJoystick.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace Ketch::UI {

using namespace Platform;
namespace PUI = Platform::UI;

bool UIElementJoystick::IsShown() const {
    SceneObject* o = _joystickObject.Get();
    return o && o->ActiveSelf();
}

void UIElementJoystick::ShowJoystick(Vec2 screenPosition) {
    if (SceneObject* o = _joystickObject.Get()) o->SetActive(true);
    SetPosition(screenPosition);
}

void UIElementJoystick::HideJoystick() {
    if (SceneObject* o = _joystickObject.Get()) o->SetActive(false);
}

void UIElementJoystick::SetPosition(Vec2 screenPosition) {
    if (PUI::RectTransform* whole = _wholeJoystickRT.Get())
        whole->AnchoredPosition = ToAnchoredPosition(screenPosition);
}

void UIElementJoystick::SetHandle(Vec2 offset) {
    PUI::RectTransform* handle = _joystickHandleRT.Get();
    PUI::RectTransform* zone = _handleZone.Get();
    if (!handle || !zone) return;
    // Before the first layout (the joystick was just shown) the rectangle is not known yet; for
    // point anchors the size delta is the size.
    float h = zone->LocalRect().Size().y;
    if (h <= 0.0f) h = zone->SizeDelta.y;
    // With a zone 200 high, (0.5, -1) becomes (50, -100). The height scales both axes, so reach is
    // equal in each direction even if the zone is not square. The offset is not clamped, so its
    // length is up to the caller.
    handle->AnchoredPosition = offset * (h * 0.5f);
}

Vec2 UIElementJoystick::ToAnchoredPosition(Vec2 screen) const {
    PUI::RectTransform* whole = _wholeJoystickRT.Get();
    auto* canvas = whole ? whole->Object().GetComponentInParent<PUI::Canvas>() : nullptr;
    PUI::UISystem* ui = PUI::UISystem::Current();
    // A missing base leaves canvas null as well, so this test also guards the dereference below.
    // The fallback hands back raw pixels, not parent units.
    if (!canvas || !ui) return screen;
    return whole->AnchoredPositionAt(ui->ScreenToCanvas(*canvas, screen));
}

void UIElementJoystick::Describe(Assets::Fields<UIElementJoystick>& f) {
    f.Field("_joystickObject", &UIElementJoystick::_joystickObject)
        .Field("_wholeJoystickRT", &UIElementJoystick::_wholeJoystickRT)
        .Field("_joystickHandleRT", &UIElementJoystick::_joystickHandleRT)
        .Field("_handleZone", &UIElementJoystick::_handleZone);
}

} // namespace Ketch::UI
