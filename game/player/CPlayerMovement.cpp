#include "game/player/CPlayerMovement.h"

#include "platform/assets/References.h"

namespace Platform::Assets {

// A bool reactive property read and written as its plain value.
template <> struct FieldTraits<Rx::ReactiveProperty<bool>> {
    class Type_ final : public TypedFieldType<Rx::ReactiveProperty<bool>> {
    public:
        FieldKind Kind() const override { return FieldTypeOf<bool>().Kind(); }
        std::string Name() const override { return FieldTypeOf<bool>().Name(); }
        bool ReadValue(const Json& in, Rx::ReactiveProperty<bool>* value, ReadContext& ctx) const override {
            bool v = value ? value->Value() : false;
            if (!FieldTypeOf<bool>().Read(in, value ? &v : nullptr, ctx)) return false;
            if (value) value->SetValue(v);
            return true;
        }
        Json WriteValue(const Rx::ReactiveProperty<bool>& value, const WriteContext& ctx) const override {
            const bool v = value.Value();
            return FieldTypeOf<bool>().Write(&v, ctx);
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

} // namespace Platform::Assets

namespace Ketch::Components {

using namespace Platform;

namespace {
// The physics never turns a runner; the movement systems do, and the view is interpolated.
void ApplyBodyDefaults(Physics::RigidBody* body) {
    if (!body) return;
    body->SetInterpolation(Physics::Interpolation::Interpolate);
    body->SetFrozenRotation(Physics::kRotationAll);
}
} // namespace

void CPlayerMovement::OnComponentCreation() {
    if (!RB) RB = Ref<Physics::RigidBody>(GetComponent<Physics::RigidBody>());
    ApplyBodyDefaults(RB.Get());
}

void CPlayerMovement::Describe(Assets::Fields<CPlayerMovement>& f) {
    f.Field("BaseVelocity", &CPlayerMovement::BaseVelocity)
        .Field("MaxVelocity", &CPlayerMovement::MaxVelocity)
        .Field("ConstatntDownwardForce", &CPlayerMovement::ConstatntDownwardForce)
        .Field("RB", &CPlayerMovement::RB)
        .Field("MovementDirPointerT", &CPlayerMovement::MovementDirPointerT)
        .Field("VelocityMultipliers", &CPlayerMovement::VelocityMultipliers);
}

void CCharacterMovementRC::OnComponentCreation() {
    RB = Ref<Physics::RigidBody>(GetComponent<Physics::RigidBody>());
    ApplyBodyDefaults(RB.Get());
}

void CCharacterMovementRC::Describe(Assets::Fields<CCharacterMovementRC>& f) {
    f.Field("IsMoving", &CCharacterMovementRC::IsMoving)
        .Field("BaseVelocity", &CCharacterMovementRC::BaseVelocity)
        .Field("RotationVelocity", &CCharacterMovementRC::RotationVelocity)
        .Field("MaxVelocity", &CCharacterMovementRC::MaxVelocity)
        .Field("ConstatntDownwardForce", &CCharacterMovementRC::ConstatntDownwardForce)
        .Field("VelocityMultipliers", &CCharacterMovementRC::VelocityMultipliers);
}

} // namespace Ketch::Components
