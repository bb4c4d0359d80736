#include "platform/physics/RigidBody.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace Platform::Physics {

// Room for a few colliders from the start: a body first switched on in play (a dropped gun) then
// attaches and builds without allocating.
RigidBody::RigidBody() {
    _attached.reserve(kColliderRoom);
    _children.reserve(kColliderRoom);
}

RigidBody::~RigidBody() = default;

void RigidBody::OnActivate() {
    _mass = std::max(_mass, 1e-4f); // content writes the field directly
    PhysicsWorld::Of(Object().GetEngine()).AddBody(*this);
}

void RigidBody::OnDeactivate() {
    if (_world) _world->RemoveBody(*this);
}

void RigidBody::SetMass(float mass) {
    _mass = std::max(mass, 1e-4f);
    if (_world) _world->BodyChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_world) _world->BodyChanged(*this);
}

void RigidBody::SetOutOfWorldWhileKinematic(bool outOfWorld) {
    if (_outOfWorldWhileKinematic == outOfWorld) return;
    _outOfWorldWhileKinematic = outOfWorld;
    if (_world && _kinematic) _world->BodyChanged(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    ApplyGravity();
    WakeUp();
}

void RigidBody::SetDrag(float drag) {
    _drag = drag;
    ApplyDamping();
}

void RigidBody::SetAngularDrag(float angularDrag) {
    _angularDrag = angularDrag;
    ApplyDamping();
}

void RigidBody::SetInterpolation(Interpolation interpolation) {
    _interpolation = interpolation;
}

void RigidBody::SetFrozenRotation(uint8_t axes) {
    _frozenRotation = RotationAxes(axes & kRotationAll);
    ApplyFreeze();
}

void RigidBody::ApplyGravity() {
    if (!_body || !_world) return;
    if (_useGravity) {
        _body->setFlags(_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(ToBt(_world->Settings().Gravity));
    } else {
        _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(btVector3(0, 0, 0));
    }
}

void RigidBody::ApplyDamping() {
    if (_body) _body->setDamping(std::clamp(_drag, 0.0f, 1.0f), std::clamp(_angularDrag, 0.0f, 1.0f));
}

void RigidBody::ApplyFreeze() {
    if (!_body) return;
    btVector3 factor(_frozenRotation & kRotationX ? 0 : 1, _frozenRotation & kRotationY ? 0 : 1,
                     _frozenRotation & kRotationZ ? 0 : 1);
    _body->setAngularFactor(factor);
    _body->setAngularVelocity(_body->getAngularVelocity() * factor);
}

Vec3 RigidBody::Velocity() const {
    return _body ? ToVec3(_body->getLinearVelocity()) : Vec3(0.0f);
}

void RigidBody::Prepare() {
    if (_dirty && _world) _world->SyncStructure();
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    Prepare();
    if (!_body || _kinematic) return;
    _body->setLinearVelocity(ToBt(velocity));
    _body->activate(true);
}

Vec3 RigidBody::AngularVelocity() const {
    return _body ? ToVec3(_body->getAngularVelocity()) : Vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const Vec3& angularVelocity) {
    Prepare();
    if (!_body || _kinematic) return;
    _body->setAngularVelocity(ToBt(angularVelocity) * _body->getAngularFactor());
    _body->activate(true);
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    Prepare();
    if (!_body || _kinematic) return;
    const btVector3 f = ToBt(force);
    const btScalar mass = std::max(_mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        _body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        _body->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        _body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        _body->applyCentralImpulse(f * mass);
        break;
    }
    _body->activate(true);
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    Prepare();
    if (!_body || _kinematic) return;
    const btVector3 f = ToBt(force);
    const btVector3 arm = ToBt(position) - _body->getCenterOfMassPosition();
    const btScalar mass = std::max(_mass, 1e-4f);
    switch (mode) {
    case ForceMode::Force:
        _body->applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        _body->applyForce(f * mass, arm);
        break;
    case ForceMode::Impulse:
        _body->applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        _body->applyImpulse(f * mass, arm);
        break;
    }
    _body->activate(true);
}

void RigidBody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Prepare(); // a body made this frame needs its shape for its bounds
    if (!_body || _kinematic) return;
    // The nearest point of the body's bounds; inside them the push goes through the centre of mass.
    btVector3 lo, hi;
    _body->getAabb(lo, hi);
    const Vec3 nearest = glm::clamp(centre, ToVec3(lo), ToVec3(hi));
    const float distance = glm::length(nearest - centre);
    if (radius > 0.0f && distance > radius) return;
    const bool inside = distance < 1e-6f;
    const Vec3 at = inside ? WorldCenterOfMass() : nearest;
    Vec3 direction = at - (centre - Vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(direction);
    direction = length > 1e-6f ? direction / length : kUp;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    AddForceAtPosition(direction * (force * falloff), at, mode);
}

void RigidBody::MovePosition(const Vec3& position) {
    _movePosition = position;
    _hasMovePosition = true;
}

void RigidBody::MoveRotation(const Quat& rotation) {
    _moveRotation = rotation;
    _hasMoveRotation = true;
}

Vec3 RigidBody::Position() const {
    if (_hasMovePosition) return _movePosition;
    if (!_body || !_built) return GetTransform().Position();
    const btTransform& w = _body->getWorldTransform();
    return ToVec3(w.getOrigin()) - ToQuat(w.getRotation()) * _centerOfMass;
}

Quat RigidBody::Rotation() const {
    if (_hasMoveRotation) return _moveRotation;
    if (!_body || !_built) return GetTransform().Rotation();
    return ToQuat(_body->getWorldTransform().getRotation());
}

Vec3 RigidBody::WorldCenterOfMass() const {
    return _body && _built ? ToVec3(_body->getCenterOfMassPosition()) : GetTransform().Position();
}

bool RigidBody::IsSleeping() const {
    return _body && _inWorld && _body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (_body && !_kinematic) _body->activate(true);
}

} // namespace Platform::Physics
