#pragma once
// The screen effect of a shot jump: a frame that scales in over the screen while two parts turn,
// all on real time so it runs at full speed while the game's time is slowed.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/ui/RectTransform.h"

namespace Ketch::UI {

class UIPShotJumpScreenFx : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    static void Describe(Platform::Assets::Fields<UIPShotJumpScreenFx>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    Platform::Tasks::Task<> ShowAnimation(Platform::Tasks::CancellationToken token) override;
    Platform::Tasks::Task<> HideAnimation(Platform::Tasks::CancellationToken token) override;
    void OnHideEnd() override { _rotating = false; }

private:
    void Watch();
    friend struct UIAuthoring;
    Platform::Tasks::Task<> ScaleTo(float from, float to, float duration,
                                    Platform::Tasks::CancellationToken token);
    void SetScale(float scale);

    Platform::Ref<Platform::UI::RectTransform> _fxRT, _fxPart1RT, _fxPart2RT;
    float _part1rotSpeed = 40.0f, _part2rotSpeed = -60.0f; // degrees per second
    float _hiddenScale = 1.3f, _shownScale = 1.0f;
    float _showAnimationDuration = 0.25f, _hideAnimationDuration = 0.2f;
    // One frame watch for the panel's life, turning the parts while shown (a show subscribes nothing).
    Platform::Rx::DisposableBag _rotationDisposable;
    bool _rotating = false;
    float _scaleFrom = 1.0f, _scaleTo = 1.0f; // the running scale tween's ends
};

} // namespace Ketch::UI
