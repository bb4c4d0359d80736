#pragma once
// Scales a rect transform uniformly from a start to an end scale over unscaled time, eased in and
// out by the installed UI ease (UITweens.h; clamped to 0..1, so an overshooting curve does not
// overshoot the scale).

#include "framework/ui/UIAnimation.h"
#include "platform/ui/RectTransform.h"

namespace Loomwork::Core::UI {

class UIAScale : public UIAnimation {
public:
    Platform::Tasks::Task<> OnCreation() override;
    void BeforeStart() override;
    void ResetDefaultState() override;
    Platform::Tasks::Task<> Play(Platform::Tasks::CancellationToken token) override;

    float DefaultScale() const { return _defaultScale; }

    static void Describe(Platform::Assets::Fields<UIAScale>& f);

private:
    friend struct UIAuthoring; // authored values, set by content (and tests)
    Platform::Ref<Platform::UI::RectTransform> _scaleTarget;
    float _startScale = 0.8f;
    float _endScale = 1.0f;
    float _duration = 0.3f; // seconds
    void SetScale(float scale);
    float _defaultScale = 1.0f;
};

} // namespace Loomwork::Core::UI
