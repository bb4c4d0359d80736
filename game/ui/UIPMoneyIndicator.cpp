#include "game/ui/UIPMoneyIndicator.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "game/ui/UIBindings.h"
#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>
#include <cmath>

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
    bool first = true;
    data->Money
        .Subscribe([this, first](int32_t money) mutable {
            const float value = float(money);
            if (first || value < _shown) {
                // On show, and when money is spent, the number simply shows.
                first = false;
                _counting = false;
                ShowValue(value);
                return;
            }
            _from = _shown;
            _target = value;
            _elapsed = 0.0f;
            _counting = value > _shown;
        })
        .AddTo(ShowtimeDisposables());
    Rx::EveryTick()
        .Subscribe([this] {
            if (!_counting) return;
            _elapsed += Object().GetEngine().GetTime().UnscaledDeltaTime();
            const float t =
                std::clamp((_elapsed - _countUpDelay) / std::max(_countUpDuration, 1e-3f), 0.0f, 1.0f);
            ShowValue(std::round(_from + (_target - _from) * t));
            // A little pop while the number climbs.
            const float pop = t > 0.0f && t < 1.0f ? 1.0f + 0.18f * std::sin(3.14159265f * t) : 1.0f;
            if (SceneObject* target = _popTarget.Get())
                target->GetTransform().SetLocalScale(Vec3(pop, pop, 1.0f));
            if (t >= 1.0f) _counting = false;
        })
        .AddTo(ShowtimeDisposables());
}

void UIPMoneyIndicator::ShowValue(float value) {
    _shown = value;
    SetText(_currentMoneyText, std::to_string(int64_t(value)));
}

bool UIPMoneyIndicator::CoinCentre(Vec2& out) const {
    const Platform::UI::RectTransform* coin = _coin.Get();
    if (!coin) return false;
    out = coin->CanvasRect().Centre();
    return true;
}

void UIPMoneyIndicator::Describe(Assets::Fields<UIPMoneyIndicator>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_currentMoneyText", &UIPMoneyIndicator::_currentMoneyText)
        .Field("_coin", &UIPMoneyIndicator::_coin)
        .Field("_popTarget", &UIPMoneyIndicator::_popTarget)
        .Field("_countUpDelay", &UIPMoneyIndicator::_countUpDelay)
        .Field("_countUpDuration", &UIPMoneyIndicator::_countUpDuration);
}

} // namespace Ketch::UI
