#include "game/ui/UIPShotJumpScreenFx.h"

#include "framework/ui/UITweens.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/rx/FrameStreams.h"

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::TimeScaleType;
using Loomwork::Core::UI::Lerp01;

namespace {
void Turn(const Ref<Platform::UI::RectTransform>& part, float degrees) {
    if (auto* rt = part.Get()) {
        Transform& t = rt->GetTransform();
        t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 0.0f, 1.0f)));
    }
}
} // namespace

void UIPShotJumpScreenFx::SetScale(float scale) {
    if (auto* rt = _fxRT.Get()) rt->GetTransform().SetLocalScale(Vec3(scale));
}

void UIPShotJumpScreenFx::OnShowBegin() {
    SetScale(_hiddenScale);
    for (auto* part : {&_fxPart1RT, &_fxPart2RT})
        if (auto* rt = part->Get()) rt->GetTransform().SetLocalRotation(kIdentityRotation);
    _rotating = true;
    Watch();
}

Tasks::Task<> UIPShotJumpScreenFx::OnCreation() {
    Watch();
    return {};
}

// One frame watch for the panel's life, made at creation, so a show subscribes nothing.
void UIPShotJumpScreenFx::Watch() {
    if (_rotationDisposable.Count() > 0) return;
    Rx::EveryTick()
        .Subscribe([this] {
            if (!_rotating) return;
            float dt = GameTime().UnscaledDeltaTime();
            Turn(_fxPart1RT, _part1rotSpeed * dt);
            Turn(_fxPart2RT, _part2rotSpeed * dt);
        })
        .AddTo(_rotationDisposable);
}

Tasks::Task<> UIPShotJumpScreenFx::ScaleTo(float from, float to, float duration,
                                           Tasks::CancellationToken token) {
    // The ends are the panel's, so the step captures only the panel (a show allocates no closure);
    // a scale started later interrupts this one.
    _scaleFrom = from;
    _scaleTo = to;
    return Lerp01(
        duration, TimeScaleType::UNSCALED,
        [this](float t) {
            if (auto* rt = _fxRT.Get())
                rt->GetTransform().SetLocalScale(Vec3(glm::mix(_scaleFrom, _scaleTo, glm::min(t, 1.0f))));
        },
        std::move(token));
}

Tasks::Task<> UIPShotJumpScreenFx::ShowAnimation(Tasks::CancellationToken token) {
    return ScaleTo(_hiddenScale, _shownScale, _showAnimationDuration, std::move(token));
}

Tasks::Task<> UIPShotJumpScreenFx::HideAnimation(Tasks::CancellationToken token) {
    float current = _fxRT ? _fxRT->GetTransform().LocalScale().x : _shownScale;
    return ScaleTo(current, _hiddenScale, _hideAnimationDuration, std::move(token));
}

void UIPShotJumpScreenFx::Describe(Assets::Fields<UIPShotJumpScreenFx>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_fxRT", &UIPShotJumpScreenFx::_fxRT)
        .Field("_fxPart1RT", &UIPShotJumpScreenFx::_fxPart1RT)
        .Field("_fxPart2RT", &UIPShotJumpScreenFx::_fxPart2RT)
        .Field("_part1rotSpeed", &UIPShotJumpScreenFx::_part1rotSpeed)
        .Field("_part2rotSpeed", &UIPShotJumpScreenFx::_part2rotSpeed)
        .Field("_hiddenScale", &UIPShotJumpScreenFx::_hiddenScale)
        .Field("_shownScale", &UIPShotJumpScreenFx::_shownScale)
        .Field("_showAnimationDuration", &UIPShotJumpScreenFx::_showAnimationDuration)
        .Field("_hideAnimationDuration", &UIPShotJumpScreenFx::_hideAnimationDuration);
}

} // namespace Ketch::UI
