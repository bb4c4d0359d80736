#include "game/opponents/PhysicsPhases.h"

#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/rx/FrameStreams.h"

#include <cstdint>
#include <memory>

namespace Ketch::Systems {

using namespace Platform;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ECS::OnEntitySystem;

namespace {

constexpr double kTimeSlack = 1e-6; // as the timers allow

} // namespace

// One frame watch walks all the phases: timers started at each phase change would allocate in play.
struct PhysicsPhaseState {
    enum class Phase { WithPlayer, WithoutPlayer, Sinking };
    Ref<Entity> Self;
    PhysicsPhaseSteps Steps;
    Phase At = Phase::WithPlayer;
    double Due = 0.0;           // scaled time the current timed phase ends
    float WithoutPlayer = 0.0f; // s
    float Velocity = 0.0f;
    float Duration = 0.0f;
    float Elapsed = 0.0f;
    bool Done = false;
    bool Started = false;

    void Tick() {
        Entity* entity = Self.Get();
        if (!entity || !Started) return;
        if (At != Phase::Sinking) {
            // A phase change acts from the next frame on, as a watch started in it would.
            const double now = Engine::Current().GetTime().Total(Clock::Scaled);
            if (now + kTimeSlack < Due) return;
            if (At == Phase::WithPlayer) {
                if (Steps.LeavePlayer) Steps.LeavePlayer();
                At = Phase::WithoutPlayer;
                Due = now + double(WithoutPlayer);
            } else {
                if (Steps.Freeze) Steps.Freeze();
                At = Phase::Sinking;
                _sinkFrom = Engine::Current().GetTime().FrameCount();
            }
            return;
        }
        if (Engine::Current().GetTime().FrameCount() == _sinkFrom) return;
        if (Done) {
            Engine::Current().Destroy(entity->Object()); // ends this watch with the entity's bag
            return;
        }
        const float dt = GameTime().DeltaTime();
        if (Steps.Sink) Steps.Sink(Velocity * dt);
        Elapsed += dt;
        Done = Elapsed >= Duration;
    }

private:
    uint64_t _sinkFrom = 0;
};

PhysicsPhases::PhysicsPhases(OnEntitySystem& system, Entity& entity, PhysicsPhaseSteps steps)
    : _state(std::make_shared<PhysicsPhaseState>()) {
    _state->Self = Ref<Entity>(entity);
    _state->Steps = std::move(steps);
    system.AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([state = _state] { state->Tick(); }));
}

void PhysicsPhases::Start(const PhysicsPhaseTimes& times) const {
    PhysicsPhaseState& s = *_state;
    if (s.Started) return;
    s.Started = true;
    s.Velocity = times.HideYVelocity;
    s.Duration = times.HideDuration;
    s.WithoutPlayer = times.WithoutPlayer;
    s.Due = Engine::Current().GetTime().Total(Clock::Scaled) + double(times.WithPlayer);
}

void RunPhysicsPhases(OnEntitySystem& system, Entity& entity, const PhysicsPhaseTimes& times,
                      PhysicsPhaseSteps steps) {
    PhysicsPhases(system, entity, std::move(steps)).Start(times);
}

void SinkBody(Physics::RigidBody& body, float dy) {
    body.MovePosition(body.Position() - Vec3(0.0f, dy, 0.0f));
}

} // namespace Ketch::Systems
