#include "game/ui/UIPMoneyIndicator.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "game/ui/UIBindings.h"

namespace Ketch::UI {

using namespace Platform;
using AppManagers::MData;
using Loomwork::Core::ManagersCore::Managers;

void UIPMoneyIndicator::OnShowBegin() {
    Loomwork::Core::TaskExtension::RunParallel(Bind());
}

Tasks::Task<> UIPMoneyIndicator::Bind() {
    MData* data = co_await Managers::ResolveAsync<MData>();
    // Hidden again while the data was awaited: nothing to follow.
    if (!data || !IsVisible()) co_return;
    BindNumberText(data->Money, _currentMoneyText, "", 0, ShowtimeDisposables());
}

void UIPMoneyIndicator::Describe(Assets::Fields<UIPMoneyIndicator>& f) {
    f.Base<UIWindowDependentPanel>().Field("_currentMoneyText", &UIPMoneyIndicator::_currentMoneyText);
}

} // namespace Ketch::UI
