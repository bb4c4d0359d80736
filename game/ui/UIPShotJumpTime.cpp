#include "game/ui/UIPShotJumpTime.h"

#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>

namespace Ketch::UI {

using namespace Platform;

void UIPShotJumpTime::BindDuration(float maxDuration) {
    _maxDuration = maxDuration;
    _draining = true;
    _durationRP.SetValue(0.0f);
    ShowLeft();
    Watch();
}

Tasks::Task<> UIPShotJumpTime::OnCreation() {
    Watch();
    return {};
}

void UIPShotJumpTime::Watch() {
    if (_progressDisposable.Count() > 0) return;
    Rx::EveryTick()
        .Subscribe([this] {
            if (!_draining) return;
            _durationRP.SetValue(_durationRP.Value() + GameTime().UnscaledDeltaTime());
            ShowLeft();
        })
        .AddTo(_progressDisposable);
}

void UIPShotJumpTime::ShowLeft() {
    // A stage without length is over at once.
    const float left = _maxDuration > 0.0f ? (_maxDuration - _durationRP.Value()) / _maxDuration : 0.0f;
    if (auto* fill = _fillImage.Get()) fill->FillAmount = std::clamp(left, 0.0f, 1.0f);
}

void UIPShotJumpTime::Describe(Assets::Fields<UIPShotJumpTime>& f) {
    f.Base<UIWindowDependentPanel>().Field("_fillImage", &UIPShotJumpTime::_fillImage);
}

} // namespace Ketch::UI
