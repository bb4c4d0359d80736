#include "game/ui/UIElementJoystick.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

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
    handle->AnchoredPosition = offset * (h * 0.5f);
}

Vec2 UIElementJoystick::ToAnchoredPosition(Vec2 screen) const {
    PUI::RectTransform* whole = _wholeJoystickRT.Get();
    if (!whole) return screen;
    Transform* parentTransform = whole->GetTransform().Parent();
    auto* parent = parentTransform ? parentTransform->Object().GetComponent<PUI::RectTransform>() : nullptr;
    auto* canvas = whole->Object().GetComponentInParent<PUI::Canvas>();
    if (!parent || !canvas) return screen;
    float scale = canvas->Root().ScaleFactorFor(Object().GetEngine().GetInput().ScreenSize());
    if (scale <= 0.0f) return screen;
    Vec2 canvasPoint = screen / scale;
    Vec2 parentScale = parent->CanvasScale();
    if (parentScale.x == 0.0f || parentScale.y == 0.0f) return screen;
    Vec2 local = (canvasPoint - parent->CanvasRect().Min) / parentScale;
    return local - whole->AnchorMin * parent->LocalRect().Size();
}

void UIElementJoystick::Describe(Assets::Fields<UIElementJoystick>& f) {
    f.Field("_joystickObject", &UIElementJoystick::_joystickObject)
        .Field("_wholeJoystickRT", &UIElementJoystick::_wholeJoystickRT)
        .Field("_joystickHandleRT", &UIElementJoystick::_joystickHandleRT)
        .Field("_handleZone", &UIElementJoystick::_handleZone);
}

} // namespace Ketch::UI
