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
    _rotationDisposable.Clear();
    SetScale(_hiddenScale);
    for (auto* part : {&_fxPart1RT, &_fxPart2RT})
        if (auto* rt = part->Get()) rt->GetTransform().SetLocalRotation(kIdentityRotation);
    Rx::EveryTick()
        .Subscribe([this] {
            float dt = GameTime().UnscaledDeltaTime();
            Turn(_fxPart1RT, _part1rotSpeed * dt);
            Turn(_fxPart2RT, _part2rotSpeed * dt);
        })
        .AddTo(_rotationDisposable);
}

Tasks::Task<> UIPShotJumpScreenFx::ScaleTo(float from, float to, float duration,
                                           Tasks::CancellationToken token) {
    Ref<Platform::UI::RectTransform> target = _fxRT;
    return Lerp01(
        duration, TimeScaleType::UNSCALED,
        [target, from, to](float t) {
            if (auto* rt = target.Get())
                rt->GetTransform().SetLocalScale(Vec3(glm::mix(from, to, glm::min(t, 1.0f))));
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
