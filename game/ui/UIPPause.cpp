#include "game/ui/UIPPause.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "game/app/MGame.h"
#include "game/ui/UIBindings.h"
#include "platform/core/Engine.h"

namespace Ketch::UI {

using namespace Platform;
using AppManagers::MData;
using AppManagers::MGame;
using Loomwork::Core::ManagersCore::Managers;

void UIPPause::BindIcon(const Rx::ReactiveProperty<bool>& enabled, const Ref<Platform::UI::Image>& icon) {
    enabled
        .Subscribe([this, icon](bool on) {
            if (auto* image = icon.Get()) image->SetColor(on ? _enabledIconColor : _disabledIconColor);
        })
        .AddTo(_lifetime);
}

Tasks::Task<> UIPPause::OnCreation() {
    MData* data = co_await Managers::ResolveAsync<MData>();
    MGame* game = co_await Managers::ResolveAsync<MGame>();
    _data = data;
    _game = Ref<MGame>(game);
    if (data) {
        BindIcon(data->SoundEnabled, _soundIcon);
        BindIcon(data->VibrationEnabled, _vibrationIcon);
    }
}

void UIPPause::Open() {
    if (_open) return;
    _open = true;
    Object().GetEngine().GetTime().SetPaused(true);
    SetActive(_panel, true);
}

void UIPPause::Close() {
    if (!_open) return;
    _open = false;
    SetActive(_panel, false);
    Object().GetEngine().GetTime().SetPaused(false);
}

void UIPPause::OnShowBegin() {
    _open = false;
    SetActive(_panel, false);
}

void UIPPause::OnShowEnd() {
    Rx::DisposableBag& bag = ShowtimeDisposables();
    OnButtonClick(
        *this, _pauseButton, [this] { Open(); }, bag);
    OnButtonClick(
        *this, _resumeButton, [this] { Close(); }, bag);
    OnButtonClick(
        *this, _soundButton,
        [this] {
            if (_data) _data->SoundEnabled.SetValue(!_data->SoundEnabled.Value());
        },
        bag);
    OnButtonClick(
        *this, _vibrationButton,
        [this] {
            if (_data) _data->VibrationEnabled.SetValue(!_data->VibrationEnabled.Value());
        },
        bag);
    OnButtonClick(
        *this, _restartButton,
        [this] {
            Close();
            if (MGame* game = _game.Get()) Loomwork::Core::TaskExtension::RunParallel(game->RestartLevel());
        },
        bag);
}

void UIPPause::OnHideBegin() {
    // Leaving the gameplay window never leaves time stopped.
    Close();
}

void UIPPause::Describe(Assets::Fields<UIPPause>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_pauseButton", &UIPPause::_pauseButton)
        .Field("_panel", &UIPPause::_panel)
        .Field("_resumeButton", &UIPPause::_resumeButton)
        .Field("_soundButton", &UIPPause::_soundButton)
        .Field("_soundIcon", &UIPPause::_soundIcon)
        .Field("_vibrationButton", &UIPPause::_vibrationButton)
        .Field("_vibrationIcon", &UIPPause::_vibrationIcon)
        .Field("_restartButton", &UIPPause::_restartButton)
        .Color("_enabledIconColor", &UIPPause::_enabledIconColor)
        .Color("_disabledIconColor", &UIPPause::_disabledIconColor);
}

} // namespace Ketch::UI
