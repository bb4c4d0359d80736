#include "game/ui/UIPShotJumpTime.h"

#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>

namespace Ketch::UI {

using namespace Platform;

void UIPShotJumpTime::BindDuration(float maxDuration) {
    _progressDisposable.Clear();
    _durationRP.SetValue(0.0f);
    Rx::EveryTick()
        .Subscribe([this] { _durationRP.SetValue(_durationRP.Value() + GameTime().UnscaledDeltaTime()); })
        .AddTo(_progressDisposable);
    _durationRP
        .Subscribe([this, maxDuration](float elapsed) {
            // A stage without length is over at once.
            float left = maxDuration > 0.0f ? (maxDuration - elapsed) / maxDuration : 0.0f;
            if (auto* fill = _fillImage.Get()) fill->FillAmount = std::clamp(left, 0.0f, 1.0f);
        })
        .AddTo(_progressDisposable);
}

void UIPShotJumpTime::Describe(Assets::Fields<UIPShotJumpTime>& f) {
    f.Base<UIWindowDependentPanel>().Field("_fillImage", &UIPShotJumpTime::_fillImage);
}

} // namespace Ketch::UI
