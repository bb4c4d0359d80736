#pragma once
// Fades a canvas group from a start to an end alpha over unscaled time (linear).

#include "framework/ui/UIAnimation.h"
#include "platform/ui/Canvas.h"

namespace Loomwork::Core::UI {

class UIAFade : public UIAnimation {
public:
    Platform::Tasks::Task<> OnCreation() override;
    void BeforeStart() override;
    void ResetDefaultState() override;
    Platform::Tasks::Task<> Play(Platform::Tasks::CancellationToken token) override;

    float DefaultAlpha() const { return _defaultAlpha; }

    static void Describe(Platform::Assets::Fields<UIAFade>& f);

private:
    friend struct UIAuthoring; // authored values, set by content (and tests)
    Platform::Ref<Platform::UI::CanvasGroup> _target;
    float _startAlpha = 0.0f;
    float _endAlpha = 1.0f;
    float _duration = 0.3f; // seconds
    void SetAlpha(float alpha);
    float _defaultAlpha = 1.0f;
};

} // namespace Loomwork::Core::UI
