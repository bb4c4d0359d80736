#pragma once
// A hint finger that presses and holds: it fades in, presses, holds, lets go, fades out, rests half
// a second and starts again. Its fades and presses are linear in real time.

#include "game/ui/UIElementTutorHint.h"
#include "platform/assets/References.h"
#include "platform/ui/Graphic.h"

namespace Ketch::UI {

class UIElementTutorHoldTo : public UIElementTutorHint {
public:
    void OnCreate() override { DefaultFinger(); }
    static void Describe(Platform::Assets::Fields<UIElementTutorHoldTo>& f);

protected:
    void BeforeLoop() override;
    Platform::Tasks::Routine LoopOnce() override;

private:
    friend struct UIAuthoring;
    void DefaultFinger();
    /// Linear in real time from the current value; the last frame past the end writes nothing.
    Platform::Tasks::Routine Fade(float targetAlpha, float duration);
    Platform::Tasks::Routine Scale(float targetScale, float duration);

    Platform::Ref<Platform::UI::RectTransform> _fingerRT;
    Platform::Ref<Platform::UI::Image> _fingerImage1;
    Platform::Ref<Platform::UI::Image> _fingerImage2;
    float _fingerPushedScale = 0.7f;
    float _fingerFadeDuration = 0.5f;      // real s
    float _fingerPushedTime = 1.0f;        // real s held pressed
    float _fingerScaleDownDuration = 0.2f; // real s
    float _fingerScaleUpDuration = 0.1f;   // real s
};

} // namespace Ketch::UI
