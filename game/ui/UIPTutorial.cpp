#include "game/ui/UIPTutorial.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIM.h"
#include "game/app/MWorld.h"
#include "game/configs/Curves.h"
#include "game/player/CTarget.h"
#include "game/ui/UIPTutorFinger.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::TaskExtension::RunParallel;

Tasks::Task<> UIPTutorial::OnCreation() {
    SetActive(_swipeTutorO, false);
    SetActive(_tapTutorO, false);
    // Made now, so a hint in play allocates nothing: the room for the texts and the enemies, the
    // fallback shape and the frame watch.
    if (auto* label = _swipeTutorText.Get())
        label->Value.reserve(std::max(_swipeTutorText1.size(), _swipeTutorText2.size()));
    _tapPositions.reserve(16);
    _easeFallback = Math::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Rx::EveryTick().Subscribe([this] { StepFrame(); }).AddTo(_frameWatch);
    _world = co_await Loomwork::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MWorld>();
    _uipFinger = co_await Loomwork::Core::UI::UIM::ResolveUIEntityAsync<UIPTutorFinger>(30.0f);
    if (!_uipFinger) LogError("the finger panel is missing: the tap hint shows no finger");
}

void UIPTutorial::SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void UIPTutorial::SetLabel(const std::string& text) {
    if (auto* label = _swipeTutorText.Get()) label->Value.assign(text); // into the room kept
}

void UIPTutorial::OnShowBegin() {
    StopTaps();
    if (_uipFinger) _uipFinger->HideFinger();
    for (auto* group : {_swipeTutorCG.Get(), _tapTutorCG.Get()})
        if (group) group->Alpha = 1.0f;
}

void UIPTutorial::OnHideBegin() {
    // What ran for the show stops with it.
    _crossFade.Running = false;
    StopTaps();
    if (_uipFinger) RunParallel(_uipFinger->Hide(true));
}

bool UIPTutorial::ShowsSwipeHint() const {
    const auto* group = _swipeTutorCG.Get();
    return IsVisible() && _swipeTutorO && _swipeTutorO->ActiveInHierarchy() &&
           (!group || group->Alpha >= 0.5f);
}

bool UIPTutorial::ShowsTapHint() const {
    return IsVisible() && _tapTutorO && _tapTutorO->ActiveInHierarchy() && !ShowsSwipeHint();
}

void UIPTutorial::ShowSwipeVariant1() {
    SetActive(_tapTutorO, false);
    SetActive(_swipeTutorO, true);
    SetLabel(_swipeTutorText1);
    RunParallel(Show(true));
}

void UIPTutorial::ShowTapVariant() {
    SetActive(_swipeTutorO, false);
    SetActive(_tapTutorO, true);
    RunParallel(ShowTap());
}

Tasks::Task<> UIPTutorial::ShowTap() {
    co_await Show(true);
    ActivateTargetTaps();
}

void UIPTutorial::SwitchFromTapToSwipeVariant2() {
    if (auto* group = _swipeTutorCG.Get()) group->Alpha = 0.0f;
    SetLabel(_swipeTutorText2);
    SetActive(_swipeTutorO, true);
    if (_uipFinger) RunParallel(_uipFinger->Hide(false));
    if (!IsActive()) return;
    _crossFade.Start(_crossFadeChangeDuration);
    ReportCrossFade(_crossFade.Steps.Advance());
}

void UIPTutorial::Motion::Start(float duration) {
    Running = true;
    StartFrame = GameTime().FrameCount();
    Steps = Tasks::TimedSteps(duration, Tasks::StepClock::Unscaled);
}

void UIPTutorial::StepFrame() {
    const uint64_t frame = GameTime().FrameCount();
    if (_crossFade.Running && frame != _crossFade.StartFrame) {
        if (!_crossFade.Steps.Done()) {
            ReportCrossFade(_crossFade.Steps.Advance());
        } else {
            _crossFade.Running = false;
            SetActive(_tapTutorO, false);
        }
    }
    if (_tapMotion.Running && frame != _tapMotion.StartFrame) {
        if (!_tapMotion.Steps.Done())
            ReportTap(_tapMotion.Steps.Advance());
        else
            EndTap();
    }
}

void UIPTutorial::ReportCrossFade(float t) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    if (auto* tap = _tapTutorCG.Get()) tap->Alpha = glm::mix(1.0f, 0.0f, k);
    if (auto* swipe = _swipeTutorCG.Get()) swipe->Alpha = glm::mix(0.0f, 1.0f, k);
}

void UIPTutorial::ActivateTargetTaps() {
    StopTaps();
    _tapPositions.clear();
    if (Components::CPlayer* player = _world ? _world->Player.Value() : nullptr)
        if (auto* targeting = player->GetComponent<Components::CTargeting>())
            for (const Components::CTarget* target : targeting->VisibleTargets)
                if (target)
                    _tapPositions.push_back(target->GetTransform().Position() + Vec3(0.0f, _tapHeight, 0.0f));
    if (!_uipFinger) return;
    _uipFinger->HideFinger();
    RunParallel(_uipFinger->Show(false));
    // Nothing in sight: the hint's text alone asks for the taps; a loop over nothing would spin.
    if (_tapPositions.empty() || !IsActive()) return;
    _nextTap = 0;
    BeginTap();
}

void UIPTutorial::StopTaps() {
    _tap = Tap::None;
    _tapMotion.Running = false;
}

float UIPTutorial::Ease(float t) const {
    const Math::AnimationCurve* preset = Configs::Curves::EaseInOut();
    return std::clamp((preset ? *preset : _easeFallback).Evaluate(t), 0.0f, 1.0f);
}

void UIPTutorial::BeginTap() {
    if (_nextTap >= _tapPositions.size()) _nextTap = 0;
    _uipFinger->PlaceAt(_tapPositions[_nextTap++]);
    StartTap(Tap::FadeIn);
}

// A tap: the finger fades in, presses, lets go (scaling back and fading out while the ring
// spreads), then rests before the next enemy.
void UIPTutorial::StartTap(Tap phase) {
    UIPTutorFinger* finger = _uipFinger;
    _tap = phase;
    float duration = 0.0f;
    switch (phase) {
    case Tap::None:
        return;
    case Tap::FadeIn:
        _tapMotion.From = finger->Alpha();
        duration = _fingerAppearDuration;
        break;
    case Tap::Press:
        if (!finger->HasRectangle()) {
            StartTap(Tap::Release); // nothing to press: over at once
            return;
        }
        _tapMotion.From = finger->ScaleNow();
        duration = _fingerScaleDownDuration;
        break;
    case Tap::Release:
        _tapMotion.From = finger->ScaleNow();
        _releaseFromAlpha = finger->Alpha();
        duration = _fingerScaleUpDuration;
        break;
    case Tap::Pause:
        duration = _fingerAppearDelay;
        break;
    }
    _tapMotion.Start(duration);
    ReportTap(_tapMotion.Steps.Advance());
}

void UIPTutorial::ReportTap(float t) {
    UIPTutorFinger* finger = _uipFinger;
    switch (_tap) {
    case Tap::None:
    case Tap::Pause:
        return;
    case Tap::FadeIn:
        finger->SetAlpha(glm::mix(_tapMotion.From, 1.0f, Ease(t)));
        return;
    case Tap::Press:
        finger->SetScale(glm::mix(_tapMotion.From, _fingerScaledDownScale, Ease(t)));
        return;
    case Tap::Release:
        finger->SetScale(glm::mix(_tapMotion.From, 1.0f, Ease(t)));
        finger->SetAlpha(glm::mix(_releaseFromAlpha, 0.0f, Ease(t)));
        finger->SetRing(t);
        return;
    }
}

void UIPTutorial::EndTap() {
    UIPTutorFinger* finger = _uipFinger;
    _tapMotion.Running = false;
    switch (_tap) {
    case Tap::None:
        return;
    case Tap::FadeIn:
        finger->SetAlpha(1.0f);
        StartTap(Tap::Press);
        return;
    case Tap::Press:
        finger->SetScale(_fingerScaledDownScale);
        StartTap(Tap::Release);
        return;
    case Tap::Release:
        if (finger->HasRectangle()) finger->SetScale(1.0f);
        finger->SetAlpha(0.0f);
        finger->SetRing(1.0f);
        StartTap(Tap::Pause);
        return;
    case Tap::Pause:
        BeginTap();
        return;
    }
}

void UIPTutorial::Describe(Assets::Fields<UIPTutorial>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_swipeTutorText1", &UIPTutorial::_swipeTutorText1)
        .Field("_swipeTutorText2", &UIPTutorial::_swipeTutorText2)
        .Field("_crossFadeChangeDuration", &UIPTutorial::_crossFadeChangeDuration)
        .Field("_swipeTutorO", &UIPTutorial::_swipeTutorO)
        .Field("_swipeTutorCG", &UIPTutorial::_swipeTutorCG)
        .Field("_tapTutorO", &UIPTutorial::_tapTutorO)
        .Field("_tapTutorCG", &UIPTutorial::_tapTutorCG)
        .Field("_swipeTutorText", &UIPTutorial::_swipeTutorText)
        .Field("_fingerAppearDelay", &UIPTutorial::_fingerAppearDelay)
        .Field("_fingerAppearDuration", &UIPTutorial::_fingerAppearDuration)
        .Field("_fingerScaleDownDuration", &UIPTutorial::_fingerScaleDownDuration)
        .Field("_fingerScaleUpDuration", &UIPTutorial::_fingerScaleUpDuration)
        .Field("_fingerScaledDownScale", &UIPTutorial::_fingerScaledDownScale)
        .Field("_tapHeight", &UIPTutorial::_tapHeight);
}

} // namespace Ketch::UI
