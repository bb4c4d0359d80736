#include "game/player/ESCharacterMovementRC.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "game/player/RunnerBody.h"
#include "platform/math/MathFunctions.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CCharacterMovementRC;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

Tasks::Task<> ESCharacterMovementRC::OnSystemEnable() {
    _input = co_await Managers::ResolveAsync<Loomwork::Modules::Input::MInput>();
    if (!_input) co_return;
    // Steering by drags works whether or not the characters run: one subscription for them all.
    _input->DragMovement
        .Subscribe([this](const Vec2& drag) {
            for (Entity* entity : AffectedEntities())
                if (auto* r = entity->EComponent<CCharacterMovementRC>()) {
                    Transform& t = r->GetTransform();
                    const float degrees = r->RotationVelocity * drag.x / 100.0f;
                    t.SetRotation(Math::LookRotation(
                        glm::angleAxis(degrees * Math::kDegToRad, kUp) * t.Forward(), kUp));
                }
        })
        .AddTo(LifetimeDisposables);
}

void ESCharacterMovementRC::OnEntityRegistered(Entity& entity) {
    auto* runner = entity.EComponent<CCharacterMovementRC>();
    if (!runner) return;
    Ref<CCharacterMovementRC> r(runner);
    AddToEntityDisposable(entity, runner->IsMoving.AsObservable()
                                      .DistinctUntilChanged()
                                      .Skip(1)
                                      .Where([](bool moving) { return !moving; })
                                      .Subscribe([r] {
                                          if (r) RunnerBody::Stop(r->RB.Get());
                                      }));
}

void ESCharacterMovementRC::OnSystemFixedUpdate() {
    for (Entity* entity : AffectedEntities()) {
        auto* r = entity->EComponent<CCharacterMovementRC>();
        Physics::RigidBody* body = r ? r->RB.Get() : nullptr;
        if (!body) continue;
        RunnerBody::PushDown(*body, r->ConstatntDownwardForce);
        if (!r->IsMoving.Value()) {
            RunnerBody::SetHorizontal(*body, Vec3(0.0f));
            continue;
        }
        const float speed = RunnerBody::Speed(r->BaseVelocity, r->VelocityMultipliers, r->MaxVelocity);
        RunnerBody::SetHorizontal(*body, r->GetTransform().Forward() * speed);
    }
}

void ESCharacterMovementRC::OnEntityUnregistered(Entity& entity) {
    if (auto* r = entity.EComponent<CCharacterMovementRC>(); r && r->RB)
        RunnerBody::SetHorizontal(*r->RB, Vec3(0.0f));
}

} // namespace Ketch::Systems
