#include "game/opponents/SpinAndBob.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <cmath>

namespace Ketch::Components {

using namespace Platform;

void SpinAndBob::OnCreate() {
    _rest = GetTransform().LocalPosition();
    _restRotation = GetTransform().LocalRotation();
}

void SpinAndBob::OnTick() {
    const float dt = GameTime().DeltaTime();
    _angle = std::fmod(_angle + DegreesPerSecond * dt, 360.0f);
    if (BobPeriod > 0.0f) _phase = std::fmod(_phase + dt / BobPeriod, 1.0f);
    Transform& t = GetTransform();
    t.SetLocalRotation(glm::angleAxis(glm::radians(_angle), Vec3(0, 1, 0)) * _restRotation);
    t.SetLocalPosition(_rest + Vec3(0.0f, BobHeight * std::sin(_phase * 6.2831853f), 0.0f));
}

void SpinAndBob::Describe(Assets::Fields<SpinAndBob>& f) {
    f.Field("DegreesPerSecond", &SpinAndBob::DegreesPerSecond)
        .Field("BobHeight", &SpinAndBob::BobHeight)
        .Field("BobPeriod", &SpinAndBob::BobPeriod);
}

} // namespace Ketch::Components
