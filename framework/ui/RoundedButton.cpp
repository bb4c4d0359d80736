#include "framework/ui/RoundedButton.h"

#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>
#include <stdexcept>

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::UI::SelectionState;

Color DarkenColor(const Color& c, int percent) {
    // RGB -> HSV, lower V, back to RGB.
    float maxc = std::max({c.r, c.g, c.b}), minc = std::min({c.r, c.g, c.b});
    float v = maxc, d = maxc - minc;
    float s = maxc > 0 ? d / maxc : 0.0f;
    float h = 0.0f;
    if (d > 0) {
        if (maxc == c.r)
            h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
        else if (maxc == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
    }
    // Darkening past black, or an authored colour brighter than 1, would leave the value range and
    // come back from HSV as a wrong colour.
    v = std::clamp(v - float(percent) / 100.0f, 0.0f, 1.0f);
    float i = std::floor(h * 6.0f), f = h * 6.0f - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (int(i) % 6) {
    case 0:
        return {v, t, p, 1.0f};
    case 1:
        return {q, v, p, 1.0f};
    case 2:
        return {p, v, t, 1.0f};
    case 3:
        return {p, q, v, 1.0f};
    case 4:
        return {t, p, v, 1.0f};
    default:
        return {v, p, q, 1.0f};
    }
}

void RoundedButton::OnCreate() {
    _scaledRT = Ref<Platform::UI::RectTransform>(GetComponent<Platform::UI::RectTransform>());
    _defaultScale = GetTransform().LocalScale();
}

void RoundedButton::OnActivate() {
    Button::OnActivate();
    UpdateView();
}

void RoundedButton::OnDeactivate() {
    Button::OnDeactivate();
    _pressedAnimationsDisposable.Clear();
    GetTransform().SetLocalScale(_defaultScale);
}

void RoundedButton::UpdateView() {
    UpdateRoundness();
    UpdateShadowHeight();
    UpdateColors();
}

void RoundedButton::UpdateRoundness() {
    if (auto* main = MainPart.Get()) main->CornerRadius = _buttonRoundness;
    if (auto* shadow = ShadowPart.Get()) shadow->CornerRadius = _buttonRoundness;
}

void RoundedButton::UpdateShadowHeight() {
    auto* main = MainPart.Get();
    if (!main) return;
    if (auto* rect = main->Rect()) rect->SetOffsetMin({rect->OffsetMin().x, _shadowHeight});
}

void RoundedButton::UpdateColors() {
    bool on = Interactable();
    Color mainColor = on ? _buttonColor : _notInteractableColor;
    Color shadowColor;
    switch (_shadowType) {
    case TypeOfShadow::CustomColor:
        shadowColor = on ? _interactableShadowColor : _notInteractableShadowColor;
        break;
    case TypeOfShadow::Darkening:
        shadowColor = DarkenColor(mainColor, _shadowDarkeningAmount);
        break;
    default:
        throw std::out_of_range("RoundedButton: unknown shadow type");
    }
    if (auto* main = MainPart.Get()) main->Tint = mainColor;
    if (auto* shadow = ShadowPart.Get()) shadow->Tint = shadowColor;
}

Rx::Subscription RoundedButton::ScaleCor(Vec3 targetScale, float duration) {
    Transform& t = GetTransform();
    Vec3 start = t.LocalScale();
    double startTime = GameTime().TotalTime();
    Ref<RoundedButton> self(this);
    Rx::Subscription sub;
    auto step = [self, start, targetScale, startTime, duration]() -> bool {
        RoundedButton* b = self.Get();
        if (!b) return false;
        double now = GameTime().TotalTime();
        if (now > startTime + duration) return false;
        float k = duration > 0 ? std::clamp(float((now - startTime) / duration), 0.0f, 1.0f) : 1.0f;
        b->GetTransform().SetLocalScale(glm::mix(start, targetScale, k));
        return true;
    };
    // The first step runs at once, the rest once per frame, like a frame routine.
    if (!step()) return {};
    auto holder = std::make_shared<Rx::Subscription>();
    *holder = Rx::EveryTick().Subscribe([step, holder] {
        if (!step()) holder->Dispose();
    });
    return *holder;
}

void RoundedButton::DoStateTransition(SelectionState state, bool) {
    _currentSelectionState.SetValue(state);
    if (state == SelectionState::Pressed) {
        _pressedAnimationsDisposable.Clear();
        ScaleCor(_defaultScale * _onPressScaleDown, _pressAnimationDuration)
            .AddTo(_pressedAnimationsDisposable);
        _currentSelectionState.AsObservable()
            .Where([](SelectionState s) { return s != SelectionState::Pressed; })
            .First()
            .Subscribe([this](SelectionState) {
                _pressedAnimationsDisposable.Clear();
                ScaleCor(_defaultScale, _pressAnimationDuration).AddTo(_pressedAnimationsDisposable);
            })
            .AddTo(_pressedAnimationsDisposable);
    }
    UpdateColors();
}

void RoundedButton::Describe(Assets::Fields<RoundedButton>& f) {
    f.Base<Platform::UI::Button>()
        .Field("TargetGraphic", &RoundedButton::TargetGraphic)
        .Field("MainPart", &RoundedButton::MainPart)
        .Field("ShadowPart", &RoundedButton::ShadowPart)
        .Color("_buttonColor", &RoundedButton::_buttonColor)
        .Color("_notInteractableColor", &RoundedButton::_notInteractableColor)
        .Field("_buttonRoundness", &RoundedButton::_buttonRoundness)
        .Field("_shadowHeight", &RoundedButton::_shadowHeight)
        .Field("_shadowDarkeningAmount", &RoundedButton::_shadowDarkeningAmount)
        .Field("_shadowType", &RoundedButton::_shadowType)
        .Color("_interactableShadowColor", &RoundedButton::_interactableShadowColor)
        .Color("_notInteractableShadowColor", &RoundedButton::_notInteractableShadowColor)
        .Field("_onPressScaleDown", &RoundedButton::_onPressScaleDown)
        .Field("_pressAnimationDuration", &RoundedButton::_pressAnimationDuration);
}

} // namespace Loomwork::Core::UI
