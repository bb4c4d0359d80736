#include "game/ui/UIWRoundEnd.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppCore.h"
#include "game/app/MCamera.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "game/ui/UIBindings.h"
#include "game/ui/UICoinFlight.h"
#include "game/ui/UIConfetti.h"
#include "game/ui/UIPMoneyIndicator.h"
#include "platform/tasks/Awaitables.h"

#include <string>

namespace Ketch::UI {

using namespace Platform;
using AppManagers::MData;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::OperationsCore::Operations;

namespace {
// The counter finishes counting a moment after the last coin lands; then the menu comes.
constexpr float kAfterCoinsLanded = 0.7f;
} // namespace

Tasks::Task<> UIWRoundEnd::OnCreation() {
    MData* data = co_await Managers::ResolveAsync<MData>();
    _data = data;
    SetActive(_winParticles, _activateParticlesOnWin);
}

void UIWRoundEnd::OnShowBegin() {
    SetActive(_winVariant, _victory);
    SetActive(_loseVariant, !_victory);
    // A loss offers its retry in the continue button's place.
    if (Platform::UI::Button* b = _continueButton.Get()) b->Object().SetActive(_victory || !_restartButton);
    SetText(_rewardText, "+" + std::to_string(_reward));
    const int shownLevel = (_data ? _data->LevelIndicator.Value() : 0) + 1;
    SetText(_levelText1, "LEVEL " + std::to_string(shownLevel));
    SetText(_levelText2, "LEVEL " + std::to_string(shownLevel));
    if (_victory && _activateParticlesOnWin)
        if (SceneObject* particles = _winParticles.Get())
            if (auto* confetti = particles->GetComponent<UIConfetti>()) confetti->Play();
    // No ads: the reward is paid without the watch-to-multiply offer.
    SetActive(_withoutAdsWinPart, true);
    SetActive(_withAdsWinPart, false);
}

void UIWRoundEnd::OnShowEnd() {
    Ref<UIWRoundEnd> self(this);
    auto onFirstClick = [self] {
        UIWRoundEnd* w = self.Get();
        if (!w) return;
        // Continue, restart and no-thanks all leave; only the first click of any of them counts.
        w->ButtonsBindingsDisposables().Clear();
        float leaveAfter = 0.0f;
        if (w->_victory) {
            if (w->_data)
                w->_data->Money.SetValue(w->_data->Money.Value() + w->_reward);
            else
                w->LogError("No game data: the reward of " + std::to_string(w->_reward) + " is lost.");
            leaveAfter = w->FlyCoins();
        }
        Loomwork::Core::TaskExtension::RunParallel(w->LeaveAfter(leaveAfter));
    };
    for (const Ref<Platform::UI::Button>* button : {&_continueButton, &_restartButton, &_noThanksButton})
        OnButtonClick(*this, *button, onFirstClick, ButtonsBindingsDisposables());
}

float UIWRoundEnd::FlyCoins() {
    auto* flight = Object().GetComponentInChildren<UICoinFlight>();
    auto* canvasRect = GetComponent<Platform::UI::RectTransform>();
    auto* world = Managers::Resolve<AppManagers::MWorld>();
    auto* camera = Managers::Resolve<AppManagers::MCamera>();
    auto* ui = Managers::Resolve<Loomwork::Core::UI::UIManager>();
    auto* money = ui ? ui->ResolveUIEntity<UIPMoneyIndicator>() : nullptr;
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    Render::Camera* view = camera ? camera->MainCamera() : nullptr;
    Vec2 to;
    if (!flight || !canvasRect || !player || !view || !money || !money->CoinCentre(to)) return 0.0f;
    // From the character's chest as the camera sees it, into the counter's coin.
    const Vec3 viewport =
        view->WorldToViewportPoint(player->GetTransform().Position() + Vec3(0.0f, 1.2f, 0.0f));
    const Platform::UI::UIRect& canvas = canvasRect->CanvasRect();
    flight->Play(canvas.Min + Vec2(viewport) * canvas.Size(), to - canvas.Min);
    return flight->TotalDuration() + kAfterCoinsLanded;
}

Tasks::Task<> UIWRoundEnd::LeaveAfter(float seconds) {
    if (seconds > 0.0f) {
        co_await Tasks::Delay(seconds, Clock::Unscaled);
    }
    co_await Operations::Run<AppManagers::OpenMainMenuOperation>();
}

void UIWRoundEnd::OnHideEnd() {
    if (_victory && _data) _data->LevelIndicator.SetValue(_data->LevelIndicator.Value() + 1);
}

void UIWRoundEnd::Describe(Assets::Fields<UIWRoundEnd>& f) {
    f.Base<UIWindow>()
        .Field("_winVariant", &UIWRoundEnd::_winVariant)
        .Field("_withAdsWinPart", &UIWRoundEnd::_withAdsWinPart)
        .Field("_withoutAdsWinPart", &UIWRoundEnd::_withoutAdsWinPart)
        .Field("_loseVariant", &UIWRoundEnd::_loseVariant)
        .Field("_continueButton", &UIWRoundEnd::_continueButton)
        .Field("_restartButton", &UIWRoundEnd::_restartButton)
        .Field("_getX3Button", &UIWRoundEnd::_getX3Button)
        .Field("_noThanksButton", &UIWRoundEnd::_noThanksButton)
        .Field("_noThanksButtonDelay", &UIWRoundEnd::_noThanksButtonDelay)
        .Field("_rewardText", &UIWRoundEnd::_rewardText)
        .Field("_levelText1", &UIWRoundEnd::_levelText1)
        .Field("_levelText2", &UIWRoundEnd::_levelText2)
        .Field("_activateParticlesOnWin", &UIWRoundEnd::_activateParticlesOnWin)
        .Field("_winParticles", &UIWRoundEnd::_winParticles);
}

} // namespace Ketch::UI
