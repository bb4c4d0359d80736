#include "game/ui/UIPSettings.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "game/app/MData.h"
#include "game/app/ShowRateUsOperation.h"
#include "game/ui/UIBindings.h"

namespace Ketch::UI {

using namespace Platform;
using AppManagers::MData;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::OperationsCore::Operations;

namespace {
void Toggle(Rx::ReactiveProperty<bool>& value) {
    value.SetValue(!value.Value());
}
} // namespace

void UIPSettings::BindIcon(const Rx::ReactiveProperty<bool>& enabled, const Ref<Platform::UI::Image>& icon) {
    enabled
        .Subscribe([this, icon](bool on) {
            if (auto* image = icon.Get()) image->SetColor(on ? _enabledIconColor : _disabledIconColor);
        })
        .AddTo(_lifetime);
}

Tasks::Task<> UIPSettings::OnCreation() {
    MData* data = co_await Managers::ResolveAsync<MData>();
    if (!data) co_return;
    _data = data;
    if (_soundButton) BindIcon(data->SoundEnabled, _soundIcon);
    BindIcon(data->VibrationEnabled, _vibrationIcon);
}

void UIPSettings::OnShowBegin() {
    SetActive(_openedPart, false);
    _isOpened = false;
}

void UIPSettings::OnShowEnd() {
    Rx::DisposableBag& bag = ShowtimeDisposables();
    OnButtonClick(
        *this, _settingsButton,
        [this] {
            _isOpened = !_isOpened;
            SetActive(_openedPart, _isOpened);
        },
        bag);
    OnButtonClick(
        *this, _soundButton,
        [this] {
            if (_data) Toggle(_data->SoundEnabled);
        },
        bag);
    OnButtonClick(
        *this, _vibrationButton,
        [this] {
            if (_data) Toggle(_data->VibrationEnabled);
        },
        bag);
    OnButtonClick(
        *this, _rateUsButton,
        [] {
            Loomwork::Core::TaskExtension::RunParallel(Operations::Run<AppManagers::ShowRateUsOperation>());
        },
        bag);
}

void UIPSettings::Describe(Assets::Fields<UIPSettings>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_settingsButton", &UIPSettings::_settingsButton)
        .Field("_openedPart", &UIPSettings::_openedPart)
        .Field("_soundButton", &UIPSettings::_soundButton)
        .Field("_soundIcon", &UIPSettings::_soundIcon)
        .Field("_vibrationButton", &UIPSettings::_vibrationButton)
        .Field("_vibrationIcon", &UIPSettings::_vibrationIcon)
        .Field("_rateUsButton", &UIPSettings::_rateUsButton)
        .Color("_enabledIconColor", &UIPSettings::_enabledIconColor)
        .Color("_disabledIconColor", &UIPSettings::_disabledIconColor);
}

} // namespace Ketch::UI
