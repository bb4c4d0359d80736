#pragma once
// The round-end window: shows the result and pays the reward on continue.

#include "framework/ui/UIWindow.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Ketch::AppManagers {
class MData;
}

namespace Ketch::UI {

class UIWRoundEnd : public Loomwork::Core::UI::UIWindow {
public:
    void SetData(bool victory, int reward) {
        _victory = victory;
        _reward = reward;
    }
    bool Victory() const { return _victory; }
    int Reward() const { return _reward; }
    /// The button a player (or the built-in player) presses to go on: continue after a win,
    /// retry after a loss (the continue button when there is no retry button).
    Platform::UI::Button* ContinueButton() const {
        Platform::UI::Button* retry = _restartButton.Get();
        return !_victory && retry ? retry : _continueButton.Get();
    }

    static void Describe(Platform::Assets::Fields<UIWRoundEnd>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnShowEnd() override;
    void OnHideEnd() override;

private:
    /// Sends the paid coins from the character to the money counter; the real seconds until the
    /// counter has caught up, 0 when there is nothing to fly.
    float FlyCoins();
    Platform::Tasks::Task<> LeaveAfter(float seconds);

    friend struct UIAuthoring;
    Platform::Ref<Platform::SceneObject> _winVariant, _withAdsWinPart, _withoutAdsWinPart, _loseVariant;
    Platform::Ref<Platform::UI::Button> _continueButton, _restartButton, _getX3Button, _noThanksButton;
    float _noThanksButtonDelay = 2.5f; // not read by code
    Platform::Ref<Platform::UI::Text> _rewardText, _levelText1, _levelText2;
    bool _activateParticlesOnWin = false;
    Platform::Ref<Platform::SceneObject> _winParticles; // confetti drawn in the UI
    AppManagers::MData* _data = nullptr;
    bool _victory = false;
    int _reward = 0;
};

} // namespace Ketch::UI
