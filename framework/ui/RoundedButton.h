#pragma once
// A stylised button drawn with two rounded-rectangle images: a main part on top of a shadow part.
// Pressing shrinks it a little on game time; any other state scales it back. Its colours follow
// the interactable flag; the shadow is a custom colour or the main colour darkened.

#include "platform/assets/EnumNames.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Selectable.h"

namespace Loomwork::Core::UI {

enum class TypeOfShadow { Darkening = 1, CustomColor = 2 };
inline void Describe(Platform::Assets::EnumNames<TypeOfShadow>& e) {
    e("Darkening", TypeOfShadow::Darkening)("CustomColor", TypeOfShadow::CustomColor);
}

class RoundedButton : public Platform::UI::Button {
public:
    using Color = Platform::Color;
    using Vec3 = Platform::Vec3;

    Platform::Ref<Platform::UI::Image> MainPart;
    Platform::Ref<Platform::UI::Image> ShadowPart;

    const Color& ButtonColor() const { return _buttonColor; }
    void SetButtonColor(const Color& c) { Set(_buttonColor, c); }
    const Color& NotInteractableColor() const { return _notInteractableColor; }
    void SetNotInteractableColor(const Color& c) { Set(_notInteractableColor, c); }
    int ShadowDarkeningAmount() const { return _shadowDarkeningAmount; }
    void SetShadowDarkeningAmount(int v) { Set(_shadowDarkeningAmount, v); }
    float ShadowHeight() const { return _shadowHeight; }
    void SetShadowHeight(float v) { Set(_shadowHeight, v); }
    float ButtonRoundness() const { return _buttonRoundness; }
    void SetButtonRoundness(float v) { Set(_buttonRoundness, v); }
    TypeOfShadow ShadowType() const { return _shadowType; }
    void SetShadowType(TypeOfShadow v) { Set(_shadowType, v); }
    const Color& InteractableShadowColor() const { return _interactableShadowColor; }
    void SetInteractableShadowColor(const Color& c) { Set(_interactableShadowColor, c); }
    const Color& NotInteractableShadowColor() const { return _notInteractableShadowColor; }
    void SetNotInteractableShadowColor(const Color& c) { Set(_notInteractableShadowColor, c); }

    void UpdateView();
    void UpdateRoundness();
    void UpdateShadowHeight();
    void UpdateColors();
    /// Scales the button to `targetScale` over `duration` seconds of game time; the subscription
    /// ends the animation.
    Platform::Rx::Subscription ScaleCor(Vec3 targetScale, float duration);

    Platform::UI::SelectionState LastState() const { return _currentSelectionState.Value(); }
    const Vec3& DefaultScale() const { return _defaultScale; }

    static void Describe(Platform::Assets::Fields<RoundedButton>& f);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

protected:
    void DoStateTransition(Platform::UI::SelectionState state, bool instant) override;

private:
    template <class T> void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        UpdateView();
    }

    Color _buttonColor{164 / 255.0f, 225 / 255.0f, 0.0f, 1.0f};
    Color _notInteractableColor{165 / 255.0f, 165 / 255.0f, 165 / 255.0f, 1.0f};
    float _buttonRoundness = 75.0f;
    float _shadowHeight = 18.0f;
    int _shadowDarkeningAmount = 20;
    TypeOfShadow _shadowType = TypeOfShadow::CustomColor;
    Color _interactableShadowColor{113 / 255.0f, 184 / 255.0f, 1 / 255.0f, 1.0f};
    Color _notInteractableShadowColor{138 / 255.0f, 138 / 255.0f, 138 / 255.0f, 1.0f};
    Platform::Rx::DisposableBag _pressedAnimationsDisposable;
    Platform::Rx::ReactiveProperty<Platform::UI::SelectionState> _currentSelectionState{
        Platform::UI::SelectionState::Normal};
    Vec3 _defaultScale{1.0f};
    float _onPressScaleDown = 0.95f;
    float _pressAnimationDuration = 0.1f;
    Platform::Ref<Platform::UI::RectTransform> _scaledRT;
};

/// The main colour with its brightness (HSV value) lowered by `percent` / 100, fully opaque.
Platform::Color DarkenColor(const Platform::Color& color, int percent);

} // namespace Loomwork::Core::UI
