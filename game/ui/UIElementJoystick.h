#pragma once
// The on-screen joystick: a base that appears where the thumb lands and a handle inside it. The
// positions it takes are screen pixels (what the input streams report); they are mapped into the
// joystick's parent rectangle, so the base sits under the finger at any canvas scale. The handle
// offset is in joystick units: 1 moves the handle by half the handle zone's height.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace Ketch::UI {

class UIElementJoystick : public Loomwork::Core::MBWithLog {
public:
    void ShowJoystick(Platform::Vec2 screenPosition);
    void HideJoystick();
    void SetPosition(Platform::Vec2 screenPosition);
    void SetHandle(Platform::Vec2 normalizedOffset);
    bool IsShown() const;

    /// A screen point as an anchored position in the whole joystick's parent.
    Platform::Vec2 ToAnchoredPosition(Platform::Vec2 screenPosition) const;

    void OnActivate() override { HideJoystick(); }

    static void Describe(Platform::Assets::Fields<UIElementJoystick>& f);

private:
    friend struct UIAuthoring;
    Platform::Ref<Platform::SceneObject> _joystickObject;
    Platform::Ref<Platform::UI::RectTransform> _wholeJoystickRT;
    Platform::Ref<Platform::UI::RectTransform> _joystickHandleRT;
    Platform::Ref<Platform::UI::RectTransform> _handleZone;
};

} // namespace Ketch::UI
