#pragma once
// Closes an image with an empty centre over the screen (scaling it from the not-filled to the
// filled scale) while a second, filled image fades in; switches the windows behind it; waits for
// the task and a hidden time; then opens again. All on scaled game time.

#include "framework/ui/UITransition.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/RectTransform.h"

namespace Loomwork::Core::UI {

class UITImageWithEmptyCenter : public UITransition {
public:
    static void Describe(Platform::Assets::Fields<UITImageWithEmptyCenter>& f);

protected:
    void BeforeStart() override;
    Platform::Tasks::Task<> Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                       TaskToAwait taskToAwait) override;

private:
    friend struct UIAuthoring;
    void SetScale(float scale);
    void SetFilledAlpha(float alpha);

    float _notFilledScale = 20.0f;
    float _filledScale = 1.0f;
    float _oneWayDuration = 0.4f; // seconds
    float _hiddenDuration = 0.2f; // seconds
    Platform::Ref<Platform::UI::RectTransform> _scaledRT;
    Platform::Ref<Platform::UI::CanvasGroup> _filledImageCG;
    Platform::Math::AnimationCurve _filledImageFadeCurve = Platform::Math::AnimationCurve::Linear(0, 0, 1, 1);
};

} // namespace Loomwork::Core::UI
