#include "platform/physics/PhysicsTypes.h"

#include "platform/assets/EnumNames.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"

namespace Platform::Physics {

static void Describe(Assets::EnumNames<Interpolation>& e) {
    e("None", Interpolation::None)("Interpolate", Interpolation::Interpolate);
}
// Every combination by name, so content reads "FreezeRotation": "All" or "XZ".
static void Describe(Assets::EnumNames<RotationAxes>& e) {
    e("None", kRotationNone)("X", kRotationX)("Y", kRotationY)("Z", kRotationZ)("XY", RotationAxes(3))(
        "XZ", RotationAxes(5))("YZ", RotationAxes(6))("All", kRotationAll);
}
static void Describe(Assets::EnumNames<CapsuleCollider::Axis>& e) {
    e("X", CapsuleCollider::Axis::X)("Y", CapsuleCollider::Axis::Y)("Z", CapsuleCollider::Axis::Z);
}

void RigidBody::Describe(Assets::Fields<RigidBody>& f) {
    f.Field("Mass", &RigidBody::_mass)
        .Field("IsKinematic", &RigidBody::_kinematic)
        .Field("UseGravity", &RigidBody::_useGravity)
        .Field("Drag", &RigidBody::_drag)
        .Field("AngularDrag", &RigidBody::_angularDrag)
        .Field("Interpolation", &RigidBody::_interpolation)
        .Field("FreezeRotation", &RigidBody::_frozenRotation);
}

void Collider::Describe(Assets::Fields<Collider>& f) {
    f.Field("IsTrigger", &Collider::_trigger)
        .Field("Center", &Collider::_center)
        .Field("Friction", &Collider::_friction)
        .Field("Bounciness", &Collider::_bounciness);
}

void BoxCollider::Describe(Assets::Fields<BoxCollider>& f) {
    f.Base<Collider>().Field("Size", &BoxCollider::_size);
}

void SphereCollider::Describe(Assets::Fields<SphereCollider>& f) {
    f.Base<Collider>().Field("Radius", &SphereCollider::_radius);
}

void CapsuleCollider::Describe(Assets::Fields<CapsuleCollider>& f) {
    f.Base<Collider>()
        .Field("Radius", &CapsuleCollider::_radius)
        .Field("Height", &CapsuleCollider::_height)
        .Field("Direction", &CapsuleCollider::_direction);
}

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<RigidBody>();
    registry.Add<Collider>();
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
}

} // namespace Platform::Physics
