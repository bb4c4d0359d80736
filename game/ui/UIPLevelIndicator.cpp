#include "game/ui/UIPLevelIndicator.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "game/ui/UIBindings.h"

namespace Ketch::UI {

using namespace Platform;
using AppManagers::MData;
using Loomwork::Core::ManagersCore::Managers;

void UIPLevelIndicator::OnShowBegin() {
    Loomwork::Core::TaskExtension::RunParallel(Bind());
}

Tasks::Task<> UIPLevelIndicator::Bind() {
    MData* data = co_await Managers::ResolveAsync<MData>();
    // Hidden again while the data was awaited: nothing to follow.
    if (!data || !IsVisible()) co_return;
    BindNumberText(data->LevelIndicator, _currentLevelText, "LEVEL ", 1, ShowtimeDisposables());
}

void UIPLevelIndicator::Describe(Assets::Fields<UIPLevelIndicator>& f) {
    f.Base<UIWindowDependentPanel>().Field("_currentLevelText", &UIPLevelIndicator::_currentLevelText);
}

} // namespace Ketch::UI
