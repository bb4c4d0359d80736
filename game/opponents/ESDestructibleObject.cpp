#include "game/opponents/ESDestructibleObject.h"

#include "game/opponents/PhysicsPhases.h"
#include "platform/core/Trace.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CDestructibleObject;
using Loomwork::Core::ECS::Entity;

namespace {
template <class F> void ForEachPiece(CDestructibleObject& o, F&& f) {
    for (auto& ref : o.DestructedPartsColliders)
        if (Physics::Collider* c = ref.Get()) f(*c);
}
template <class F> void ForEachBody(CDestructibleObject& o, F&& f) {
    for (auto& ref : o.DestructedPartsRBs)
        if (Physics::RigidBody* b = ref.Get()) f(*b);
}
} // namespace

void ESDestructibleObject::OnEntityRegistered(Entity& entity) {
    CDestructibleObject* object = entity.EComponent<CDestructibleObject>();
    if (!object) return;
    if (SceneObject* intact = object->UndestructedPart.Get()) intact->SetActive(true);
    if (SceneObject* pieces = object->DestructedPartsParent.Get()) pieces->SetActive(false);
    Physics::Collider* trigger = object->ActivationCollider.Get();
    if (!trigger) {
        ELogError("the destructible object has no activation collider; nothing can break it", *object);
        return;
    }
    Ref<Entity> entityRef(entity);
    Ref<CDestructibleObject> objectRef(*object);
    AddToEntityDisposable(entity, trigger->TriggerEntered().First().Subscribe(
                                      [this, entityRef, objectRef](const Physics::TriggerContact&) {
                                          if (entityRef && objectRef) Break(*entityRef, *objectRef);
                                      }));
}

void ESDestructibleObject::Break(Entity& entity, CDestructibleObject& object) {
    ForEachPiece(object, [&](Physics::Collider& c) {
        c.SetEnabled(true);
        c.Object().SetLayer(object.CollidingWithPlayerLayer);
    });
    ForEachBody(object, [&](Physics::RigidBody& b) {
        b.SetMass(object.DestructedPartsMass);
        b.SetKinematic(false);
    });
    if (SceneObject* intact = object.UndestructedPart.Get()) intact->SetActive(false);
    if (SceneObject* pieces = object.DestructedPartsParent.Get()) pieces->SetActive(true);
    if (Trace::IsOpen()) Trace::Write({{"type", "destructible"}, {"name", entity.Object().Name()}});

    Ref<CDestructibleObject> ref(object);
    PhysicsPhaseSteps steps;
    steps.LeavePlayer = [ref] {
        if (CDestructibleObject* o = ref.Get())
            ForEachPiece(*o,
                         [o](Physics::Collider& c) { c.Object().SetLayer(o->NotCollidingWithPlayerLayer); });
    };
    steps.Freeze = [ref] {
        if (CDestructibleObject* o = ref.Get()) {
            ForEachBody(*o, [](Physics::RigidBody& b) { b.SetKinematic(true); });
            ForEachPiece(*o, [](Physics::Collider& c) { c.SetEnabled(false); });
        }
    };
    steps.Sink = [ref](float dy) {
        if (CDestructibleObject* o = ref.Get())
            ForEachBody(*o, [dy](Physics::RigidBody& b) { SinkBody(b, dy); });
    };
    RunPhysicsPhases(*this, entity,
                     {object.ActivePhysicsCollidingWithPlayerTime,
                      object.ActivePhysicsNotCollidingWithPlayerTime, object.HideDuration,
                      object.OnHideYVelocity},
                     std::move(steps));
}

} // namespace Ketch::Systems
