#pragma once
// The jump tutorial's panel: a swipe hint with a short text (before the jump, and again after the
// aim) or a tap hint while the pointing finger taps, in turn, each enemy that was in sight when the
// shooting stage began. Everything here runs on real seconds: time stands still meanwhile.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/AnimationCurve.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/TimedSteps.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <string>
#include <vector>

namespace Ketch::AppManagers {
class MWorld;
}

namespace Ketch::UI {

class UIPTutorFinger;

class UIPTutorial : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    /// The first swipe hint with the first text; shows the panel.
    void ShowSwipeVariant1();
    /// The tap hint; shows the panel and then loops the finger over the enemies in sight. Returns at once.
    void ShowTapVariant();
    /// Cross-fades from the tap hint to the swipe hint with the second text.
    void SwitchFromTapToSwipeVariant2();
    /// Starts the finger's tap loop over the player's visible targets, captured now.
    void ActivateTargetTaps();

    UIPTutorFinger* Finger() const { return _uipFinger; }
    /// What a player sees now: the swipe hint (either text), or the tap hint.
    bool ShowsSwipeHint() const;
    bool ShowsTapHint() const;

    static void Describe(Platform::Assets::Fields<UIPTutorial>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnHideBegin() override;
    void OnHideEnd() override { StopTaps(); }

private:
    friend struct UIAuthoring;
    // The cross-fade and the finger's taps as state stepped by one frame watch for the panel's life
    // (a hint starts no routine in play). Each motion reports its first step at once and ends one
    // step after its last, the next one starting in that frame, as routines run one after another.
    enum class Tap : uint8_t { None, FadeIn, Press, Release, Pause };
    struct Motion {
        bool Running = false;
        float From = 0.0f;
        uint64_t StartFrame = 0;
        Platform::Tasks::TimedSteps Steps{0.0f, Platform::Tasks::StepClock::Unscaled};
        void Start(float duration);
    };

    Platform::Tasks::Task<> ShowTap();
    void SetActive(const Platform::Ref<Platform::SceneObject>& object, bool active);
    void SetLabel(const std::string& text);
    void StepFrame();
    void ReportCrossFade(float t);
    void StopTaps();
    void BeginTap(); // the finger to the next enemy, then its fade-in
    void StartTap(Tap phase);
    void ReportTap(float t);
    void EndTap();
    float Ease(float t) const;

    std::string _swipeTutorText1;
    std::string _swipeTutorText2;
    float _crossFadeChangeDuration = 0.5f; // real s
    Platform::Ref<Platform::SceneObject> _swipeTutorO;
    Platform::Ref<Platform::UI::CanvasGroup> _swipeTutorCG;
    Platform::Ref<Platform::SceneObject> _tapTutorO;
    Platform::Ref<Platform::UI::CanvasGroup> _tapTutorCG;
    Platform::Ref<Platform::UI::Text> _swipeTutorText;
    float _fingerAppearDelay = 0.5f;       // real s of pause at the end of each tap
    float _fingerAppearDuration = 0.3f;    // real s of the fade-in
    float _fingerScaleDownDuration = 0.2f; // real s of the press
    float _fingerScaleUpDuration = 0.3f;   // real s of the release and the fade-out with it
    float _fingerScaledDownScale = 0.7f;
    /// Metres above a target's position where the finger taps (a target stands on its position).
    float _tapHeight = 0.0f;

    AppManagers::MWorld* _world = nullptr;
    UIPTutorFinger* _uipFinger = nullptr;
    Platform::Rx::DisposableBag _frameWatch;
    Motion _crossFade;
    Tap _tap = Tap::None;
    Motion _tapMotion;
    std::vector<Platform::Vec3> _tapPositions; // the enemies captured at the taps' start
    size_t _nextTap = 0;
    float _releaseFromAlpha = 0.0f;
    Platform::Math::AnimationCurve _easeFallback; // when the presets are missing
};

} // namespace Ketch::UI
