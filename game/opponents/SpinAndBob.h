#pragma once
// Turns its object about the parent's up axis and bobs it up and down around where it was
// placed: the idle motion of a pickup's model (the pickup itself stays free to fly).

#include "platform/assets/Fields.h"
#include "platform/core/Behaviour.h"

namespace Ketch::Components {

class SpinAndBob : public Platform::Behaviour {
public:
    float DegreesPerSecond = 180.0f; // degrees/s, game time
    float BobHeight = 0.12f;         // metres above and below the rest height
    float BobPeriod = 1.2f;          // s for one full bob

    void OnCreate() override;
    void OnTick() override;

    static void Describe(Platform::Assets::Fields<SpinAndBob>& f);

private:
    Platform::Vec3 _rest{0.0f};
    Platform::Quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _angle = 0.0f, _phase = 0.0f;
};

} // namespace Ketch::Components
