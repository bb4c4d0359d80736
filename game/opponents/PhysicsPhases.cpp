#include "game/opponents/PhysicsPhases.h"

#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/rx/FrameStreams.h"

#include <memory>

namespace Ketch::Systems {

using namespace Platform;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ECS::OnEntitySystem;

namespace {

struct Sinking {
    Ref<Entity> Self;
    PhysicsPhaseSteps Steps;
    float Velocity = 0.0f;
    float Duration = 0.0f;
    float Elapsed = 0.0f;
    bool Done = false;

    void Tick() {
        Entity* entity = Self.Get();
        if (!entity) return;
        if (Done) {
            Engine::Current().Destroy(entity->Object()); // ends this watch with the entity's bag
            return;
        }
        const float dt = GameTime().DeltaTime();
        if (Steps.Sink) Steps.Sink(Velocity * dt);
        Elapsed += dt;
        Done = Elapsed >= Duration;
    }
};

} // namespace

void RunPhysicsPhases(OnEntitySystem& system, Entity& entity, const PhysicsPhaseTimes& times,
                      PhysicsPhaseSteps steps) {
    auto sinking = std::make_shared<Sinking>();
    sinking->Self = Ref<Entity>(entity);
    sinking->Steps = std::move(steps);
    sinking->Velocity = times.HideYVelocity;
    sinking->Duration = times.HideDuration;
    OnEntitySystem* owner = &system;
    const float withoutPlayer = times.WithoutPlayer;
    system.AddToEntityDisposable(
        entity, Rx::Timer(times.WithPlayer).Subscribe([owner, sinking, withoutPlayer] {
            Entity* self = sinking->Self.Get();
            if (!self) return;
            if (sinking->Steps.LeavePlayer) sinking->Steps.LeavePlayer();
            owner->AddToEntityDisposable(*self, Rx::Timer(withoutPlayer).Subscribe([owner, sinking] {
                Entity* e = sinking->Self.Get();
                if (!e) return;
                if (sinking->Steps.Freeze) sinking->Steps.Freeze();
                owner->AddToEntityDisposable(*e, Rx::EveryTick().Subscribe([sinking] { sinking->Tick(); }));
            }));
        }));
}

void SinkBody(Physics::RigidBody& body, float dy) {
    body.MovePosition(body.Position() - Vec3(0.0f, dy, 0.0f));
}

} // namespace Ketch::Systems
