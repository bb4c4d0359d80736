#include "game/opponents/ESMovableObjects.h"

#include "game/opponents/PhysicsPhases.h"
#include "platform/core/Trace.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CMovableObject;
using Loomwork::Core::ECS::Entity;

void ESMovableObjects::OnEntityRegistered(Entity& entity) {
    CMovableObject* object = entity.EComponent<CMovableObject>();
    if (!object) return;
    Physics::Collider* trigger = object->Collider.Get();
    if (!trigger || !object->RB) {
        ELogError("the movable object needs its RB and Collider; nothing can move it", *object);
        return;
    }
    Ref<Entity> entityRef(entity);
    Ref<CMovableObject> objectRef(*object);
    AddToEntityDisposable(entity, trigger->TriggerEntered().First().Subscribe(
                                      [this, entityRef, objectRef](const Physics::TriggerContact&) {
                                          if (entityRef && objectRef) Activate(*entityRef, *objectRef);
                                      }));
}

void ESMovableObjects::Activate(Entity& entity, CMovableObject& object) {
    if (Physics::Collider* c = object.Collider.Get()) c->SetTrigger(false);
    object.Object().SetLayer(object.CollidingWithPlayerLayer);
    if (Physics::RigidBody* b = object.RB.Get()) b->SetKinematic(false);
    if (Trace::IsOpen()) Trace::Write({{"type", "movable"}, {"name", entity.Object().Name()}});

    Ref<CMovableObject> ref(object);
    PhysicsPhaseSteps steps;
    steps.LeavePlayer = [ref] {
        if (CMovableObject* o = ref.Get()) o->Object().SetLayer(o->NotCollidingWithPlayerLayer);
    };
    steps.Freeze = [ref] {
        CMovableObject* o = ref.Get();
        if (!o) return;
        if (Physics::RigidBody* b = o->RB.Get()) b->SetKinematic(true);
        if (Physics::Collider* c = o->Collider.Get()) c->SetEnabled(false);
    };
    steps.Sink = [ref](float dy) {
        if (CMovableObject* o = ref.Get())
            if (Physics::RigidBody* b = o->RB.Get()) SinkBody(*b, dy);
    };
    RunPhysicsPhases(*this, entity,
                     {object.ActivePhysicsCollidingWithPlayerTime,
                      object.ActivePhysicsNotCollidingWithPlayerTime, object.HideDuration,
                      object.OnHideYVelocity},
                     std::move(steps));
}

} // namespace Ketch::Systems
