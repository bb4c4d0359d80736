#include "game/ui/UIPulse.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

#include <cmath>

namespace Ketch::UI {

using namespace Platform;

void UIPulse::OnTick() {
    if (_period <= 0.0f) return;
    _phase = std::fmod(_phase + GameTime().UnscaledDeltaTime() / _period, 1.0f);
    float wave = 0.5f - 0.5f * std::cos(_phase * 6.2831853f);
    GetTransform().SetLocalScale(Vec3(_minScale + (_maxScale - _minScale) * wave));
}

void UIPulse::Describe(Assets::Fields<UIPulse>& f) {
    f.Field("_minScale", &UIPulse::_minScale)
        .Field("_maxScale", &UIPulse::_maxScale)
        .Field("_period", &UIPulse::_period);
}

} // namespace Ketch::UI
