#pragma once
// Flies every launched bullet: straight at constant velocity; each physics step the path it is
// about to cover is swept with a line cast, so no wall or character is skipped between steps at
// any speed (trigger contacts count as well). A bullet ends on its first hit target, on "Ground"
// or "Obstacle" geometry, or when its lifetime runs out; it then flies on unseen for a second, so
// its trail fades where it is, and goes back to the pool. Lifetimes and delays are counted in
// physics steps of game time and start when the bullet is launched, with that flight's values.
// A pooled bullet is subscribed to once, when first seen, and keeps its subscriptions while it
// lives, so a spawn costs no new subscription.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/player/CBullet.h"

#include "platform/rx/DisposableBag.h"

#include <memory>
#include <vector>

namespace Loomwork::Modules::Pool {
class MPool;
}

namespace Ketch::Systems {

class ESBullets
    : public Loomwork::Core::ECS::System<ESBullets, Loomwork::Core::ECS::OnEntitySystem,
                                         Loomwork::Core::ECS::OnEntitiesWithComponents<Components::CBullet>> {
public:
    /// Seconds an ended bullet keeps flying, unseen, before it returns to the pool.
    static constexpr float kDespawnDelay = 1.0f;

    static void Describe(Platform::Assets::Fields<ESBullets>&) {}

    /// How a contact with `other` ends for the bullet; true when it ended it.
    bool OnContact(Components::CBullet& bullet, Platform::Physics::Collider& other);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemFixedUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    enum class Phase : uint8_t { Waiting, Flying, Ending };
    struct Flight {
        Phase State = Phase::Waiting;
        float Age = 0.0f; // s of game time since launch, or since the end while ending
    };
    /// The subscriptions of the bullet that has this entity id, kept across its trips to the pool.
    struct Subscribed {
        Platform::Ref<Components::CBullet> Bullet;
        std::unique_ptr<Platform::Rx::DisposableBag> Bag;
    };
    void Subscribe(Components::CBullet& bullet, Loomwork::Core::ECS::Entity& entity);

    Flight* FlightOf(const Components::CBullet& bullet);
    void Launch(Components::CBullet& bullet);
    /// Sweeps this step's path; true when the bullet ended on something.
    bool Sweep(Components::CBullet& bullet, float dt);
    void End(Components::CBullet& bullet);
    void PlayFx(const Components::CBullet& bullet, const Platform::Assets::TemplateRef<>& fx);

    Loomwork::Modules::Pool::MPool* _mPool = nullptr;
    int _groundLayer = -1;
    int _obstacleLayer = -1;
    std::vector<Flight> _flights;                 // by entity id
    std::vector<Subscribed> _subscribed;          // by entity id
    std::vector<Platform::SceneObject*> _returns; // this step's bullets going back to the pool
};

} // namespace Ketch::Systems
