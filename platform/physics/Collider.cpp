#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

namespace Platform::Physics {

Collider::Collider() = default;

Collider::~Collider() = default;

void Collider::OnActivate() {
    PhysicsWorld::Of(Object().GetEngine()).AddCollider(*this);
}

void Collider::OnDeactivate() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_trigger == trigger) return;
    _trigger = trigger;
    if (_world) _world->ColliderChanged(*this, true);
}

void Collider::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    _friction = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world) _world->ColliderChanged(*this, false);
}

void Collider::ShapePose(Vec3& position, Quat& rotation) const {
    const Transform& t = GetTransform();
    position = t.TransformPoint(_center);
    rotation = t.Rotation();
}

} // namespace Platform::Physics
