#pragma once
// NavObstacle: something that is not an agent but that agents must not walk through (the player,
// large moving bodies). The crowd sees it as a standing-in agent at the object's position with the
// object's velocity, so agents steer round it; after each step, agents still inside its radius are
// pushed out along the mesh (NavigationWorld).

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

namespace Platform::Assets {
template <class T> class Fields;
}

namespace Platform::Navigation {

class NavigationWorld;

class NavObstacle final : public Behaviour {
public:
    /// Metres on the ground plane.
    float Radius = 0.5f;
    float Height = 2.0f;

    static void Describe(Assets::Fields<NavObstacle>& f);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class NavigationWorld;
    NavigationWorld* _world = nullptr;
    int _index = -1; // crowd slot, -1 while off the mesh
    Vec3 _last{0.0f};
    bool _hasLast = false;
};

} // namespace Platform::Navigation
