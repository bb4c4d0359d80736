#pragma once
// A short caption that pops up (scales in along a designer curve), stays a moment and shrinks away.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace Ketch::UI {

class UIPWriting : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    void OnTick() override;
    /// Sets the caption and shows the panel; ends when it is shown (it hides by itself later).
    Platform::Tasks::Task<> Show(std::string text);
    /// A literal would otherwise pick Show(bool) and show an empty caption.
    Platform::Tasks::Task<> Show(const char* text) { return Show(std::string(text)); }
    using UIEntity::Show;

    static void Describe(Platform::Assets::Fields<UIPWriting>& f);

protected:
    void OnShowBegin() override;
    Platform::Tasks::Task<> ShowAnimation(Platform::Tasks::CancellationToken token) override;
    void OnShowEnd() override;
    void OnHideBegin() override { _hideAt = -1.0; }
    Platform::Tasks::Task<> HideAnimation(Platform::Tasks::CancellationToken token) override;

private:
    friend struct UIAuthoring;
    void SetScale(float scale);

    Platform::Ref<Platform::UI::RectTransform> _writingRT;
    Platform::Ref<Platform::UI::Text> _writingText;
    Platform::Math::AnimationCurve _scaleUpCurve = Platform::Math::AnimationCurve::Linear(0, 0, 1, 1);
    float _scaleUpDuration = 0.3f, _scaleDownDuration = 0.2f; // real seconds
    float _swowDuration = 1.0f;                               // game seconds shown
    double _hideAt = -1.0; // game s (total) when the caption goes; negative: not due (no timer per show)
};

} // namespace Ketch::UI
