#include "game/ui/UIPTutorial.h"

#include "framework/core/CorCol.h"
#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIM.h"
#include "game/app/MWorld.h"
#include "game/player/CTarget.h"
#include "game/ui/TutorSteps.h"
#include "game/ui/UIPTutorFinger.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <memory>

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::CorCol;
using Loomwork::Core::TimeScaleType;
using Loomwork::Core::TaskExtension::RunParallel;
using Tasks::Routine;

Tasks::Task<> UIPTutorial::OnCreation() {
    SetActive(_swipeTutorO, false);
    SetActive(_tapTutorO, false);
    _world = co_await Loomwork::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MWorld>();
    _uipFinger = co_await Loomwork::Core::UI::UIM::ResolveUIEntityAsync<UIPTutorFinger>(30.0f);
    if (!_uipFinger) LogError("the finger panel is missing: the tap hint shows no finger");
}

void UIPTutorial::SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void UIPTutorial::OnShowBegin() {
    _tapsDisposable.Clear();
    if (_uipFinger) _uipFinger->HideFinger();
    for (auto* group : {_swipeTutorCG.Get(), _tapTutorCG.Get()})
        if (group) group->Alpha = 1.0f;
}

void UIPTutorial::OnHideBegin() {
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
    if (auto* label = _swipeTutorText.Get()) label->SetText(_swipeTutorText1);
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
    if (auto* label = _swipeTutorText.Get()) label->SetText(_swipeTutorText2);
    SetActive(_swipeTutorO, true);
    if (_uipFinger) RunParallel(_uipFinger->Hide(false));
    if (IsActive()) RunSequence(*this, CrossFadeToSwipe()).AddTo(ShowtimeDisposables());
}

Routine UIPTutorial::CrossFadeToSwipe() {
    Ref<Platform::UI::CanvasGroup> tap = _tapTutorCG, swipe = _swipeTutorCG;
    auto ramp = [this](Ref<Platform::UI::CanvasGroup> group, float from, float to) {
        return CorCol::LerpValue01(_crossFadeChangeDuration, TimeScaleType::UNSCALED, [=](float p) {
            if (group) group->Alpha = glm::mix(from, to, std::clamp(p, 0.0f, 1.0f));
        });
    };
    std::vector<Routine> fades;
    fades.push_back(ramp(tap, 1.0f, 0.0f));
    fades.push_back(ramp(swipe, 0.0f, 1.0f));
    co_await Parallel(*this, std::move(fades));
    SetActive(_tapTutorO, false);
}

void UIPTutorial::ActivateTargetTaps() {
    _tapsDisposable.Clear();
    std::vector<Vec3> positions;
    if (Components::CPlayer* player = _world ? _world->Player.Value() : nullptr)
        if (auto* targeting = player->GetComponent<Components::CTargeting>())
            for (const Components::CTarget* target : targeting->VisibleTargets)
                if (target)
                    positions.push_back(target->GetTransform().Position() + Vec3(0.0f, _tapHeight, 0.0f));
    if (!_uipFinger) return;
    _uipFinger->HideFinger();
    RunParallel(_uipFinger->Show(false));
    // Nothing in sight: the hint's text alone asks for the taps; a loop over nothing would spin.
    if (positions.empty() || !IsActive()) return;
    Rx::Subscription loop = RunSequence(*this, TapLoop(std::move(positions)));
    loop.AddTo(_tapsDisposable);
    loop.AddTo(ShowtimeDisposables());
}

Routine UIPTutorial::TapLoop(std::vector<Vec3> positions) {
    size_t next = 0;
    UIPTutorFinger* finger = _uipFinger;
    for (;;) {
        if (next >= positions.size()) next = 0;
        co_await finger->MoveToWorldPos(positions[next++], 0.0f);
        co_await finger->Fade(1.0f, _fingerAppearDuration);
        co_await finger->Scale(_fingerScaledDownScale, _fingerScaleDownDuration);
        std::vector<Routine> release;
        release.push_back(finger->Scale(1.0f, _fingerScaleUpDuration));
        release.push_back(finger->Fade(0.0f, _fingerScaleUpDuration));
        release.push_back(finger->TapRing(_fingerScaleUpDuration));
        co_await Parallel(*this, std::move(release));
        co_await CorCol::Delay(_fingerAppearDelay, TimeScaleType::UNSCALED);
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
