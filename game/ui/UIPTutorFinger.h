#pragma once
// The tutorial's pointing finger: a hand that fades, presses (scales), moves to canvas points or
// to where world points and objects appear on screen, and can stick to an object. Each motion is a
// frame routine the caller runs as a step; all run on real seconds, so the finger moves while the
// game's time stands still. The finger is anchored at the bottom-left corner of a parent that
// covers the screen, so a viewport point maps straight onto the parent's rectangle.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/Graphic.h"

namespace Ketch::AppManagers {
class MCamera;
}

namespace Ketch::UI {

class UIPTutorFinger : public Loomwork::Core::UI::UISelfDependentPanel {
public:
    /// The finger's running animations and attachment.
    Platform::Rx::DisposableBag FingerDisposables;

    /// Ends the animations and attachment and makes the finger invisible (colours kept).
    void HideFinger();

    /// Both images' alpha to `targetAlpha` over `duration` real s (-1: the default fade duration).
    Platform::Tasks::Routine Fade(float targetAlpha, float duration);
    /// Uniform scale to `targetScale` over `duration` real s.
    Platform::Tasks::Routine Scale(float targetScale, float duration);
    /// Anchored position (canvas units of the parent) to `targetPosition` over `duration` real s.
    Platform::Tasks::Routine Move(Platform::Vec2 targetPosition, float duration);
    Platform::Tasks::Routine MoveByOffset(Platform::Vec2 offset, float duration);
    /// To where `target` shows on screen; with `movingTarget` the goal follows it every frame.
    /// A duration of 0 places the finger at once, without a frame passing.
    Platform::Tasks::Routine Move(const Platform::Transform& target, float duration, bool movingTarget);
    /// To where a world point shows on screen; a duration of 0 places the finger at once.
    Platform::Tasks::Routine MoveToWorldPos(Platform::Vec3 targetWorldPos, float duration);
    /// A ring that spreads from the fingertip and fades over `duration` real s (nothing without a ring).
    Platform::Tasks::Routine TapRing(float duration);
    /// Waits `duration` real seconds.
    Platform::Tasks::Routine Delay(float duration);
    /// Keeps the finger on where `target` shows on screen, at once and every frame, until the
    /// finger is hidden, shown or hidden as a panel.
    void AttachTo(const Platform::Transform& target);

    // The same motions written a step at a time, for an owner that steps them itself (no routine):
    /// Places the finger at once on where a world point shows on screen.
    void PlaceAt(const Platform::Vec3& world);
    void SetAlpha(float alpha);
    /// The finger's uniform scale (x), 1 without its rectangle.
    float ScaleNow() const;
    bool HasRectangle() const { return bool(_fingerRT); }
    void SetScale(float scale);
    bool HasRing() const { return bool(_tapRing); }
    /// The ring at `t` of its spread (0..1).
    void SetRing(float t);

    /// The finger's position in its parent's canvas units for a world point (the main camera's view).
    Platform::Vec2 ProjectToCanvas(const Platform::Vec3& world) const;
    Platform::UI::RectTransform* FingerRT() const { return _fingerRT.Get(); }
    float Alpha() const;

    static void Describe(Platform::Assets::Fields<UIPTutorFinger>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override { FingerDisposables.Clear(); }
    void OnHideEnd() override { FingerDisposables.Clear(); }

private:
    friend struct UIAuthoring;
    Platform::Tasks::Task<> ResolveCamera();

    Platform::Ref<Platform::UI::RectTransform> _fingerRT;
    Platform::Ref<Platform::UI::Image> _fingerImage1;
    Platform::Ref<Platform::UI::Image> _fingerImage2;
    Platform::Ref<Platform::UI::Image> _tapRing; // optional, at the fingertip
    float _defaultFadeDuration = 0.5f;           // real s
    AppManagers::MCamera* _mCamera = nullptr;
};

} // namespace Ketch::UI
