#include "game/opponents/ESDestructibleObject.h"

#include "game/opponents/PhysicsPhases.h"
#include "platform/core/Trace.h"
#include "platform/render/MeshRenderer.h"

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
    // What breaking needs is made now, so a break in play allocates nothing.
    if (SceneObject* pieces = object->DestructedPartsParent.Get()) {
        _renderers.clear();
        pieces->GetComponentsInChildren<Render::MeshRenderer>(_renderers, true);
        for (Render::MeshRenderer* r : _renderers)
            r->PrepareDrawing();
    }
    Ref<CDestructibleObject> ref(*object);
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
    PhysicsPhases phases(*this, entity, std::move(steps));
    Ref<Entity> entityRef(entity);
    AddToEntityDisposable(entity, trigger->TriggerEntered().First().Subscribe(
                                      [this, entityRef, ref, phases](const Physics::TriggerContact&) {
                                          if (entityRef && ref) Break(*entityRef, *ref, phases);
                                      }));
}

void ESDestructibleObject::Break(Entity& entity, CDestructibleObject& object, const PhysicsPhases& phases) {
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

    phases.Start({object.ActivePhysicsCollidingWithPlayerTime, object.ActivePhysicsNotCollidingWithPlayerTime,
                  object.HideDuration, object.OnHideYVelocity});
}

} // namespace Ketch::Systems
