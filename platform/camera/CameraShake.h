#pragma once
// Camera shakes. An impulse source emits shakes with a strength when switched on; the brain adds
// the sum of the running shakes to the real camera's pose. Shakes decay on game time.

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

#include <vector>

namespace Platform::Camera {

class CameraImpulseSource : public Behaviour {
public:
    float Amplitude = 0.25f; // metres at strength 1
    float Duration = 0.35f;  // seconds
    float Frequency = 18.0f; // shakes per second

    /// Emits a shake when this source is enabled and active.
    void Emit(float strength);
};

/// The shakes in flight; owned by the brain.
class ShakeSet {
public:
    ShakeSet() { _shakes.reserve(16); } // shakes overlap in a fight: room up front
    struct Shake {
        float Strength, Amplitude, Duration, Frequency, Age, Phase;
    };
    void Add(const Shake& shake) { _shakes.push_back(shake); }
    /// Advances by dt and returns the offset to add to the camera position (camera space).
    Vec3 Step(float dt);
    size_t Count() const { return _shakes.size(); }

private:
    std::vector<Shake> _shakes;
};

} // namespace Platform::Camera
