#include "platform/animation/HumanoidBuilder.h"

#include "platform/animation/Animator.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/RigBuilder.h"

namespace Platform::Animation {

namespace {

using S = HumanoidSkeleton;

// The arm aim pivots sit at shoulder height in the upper body's space. Each is turned a quarter
// round so that its own Z axis runs across the body: turning it about Z (the recoil kick) lifts or
// lowers the aim point ahead of it. The left one is mirrored, so the same lift takes the opposite
// sign there.
constexpr float kArmAimHeight = 0.43f;
constexpr float kArmAimDistance = 2.0f;
constexpr float kArmAimInward = 0.12f;

SceneObject& Child(Engine& engine, std::string name, SceneObject& parent, const Vec3& position = Vec3(0.0f),
                   const Quat& rotation = kIdentityRotation) {
    SceneObject& o = engine.CreateObject(std::move(name), &parent.GetTransform());
    o.GetTransform().SetLocalPose(position, rotation);
    return o;
}

MultiAimConstraint& Aim(Engine& engine, SceneObject& rig, std::string name, Transform& bone,
                        SceneObject& target, const Vec3& axis, float weight = 1.0f) {
    auto& c = Child(engine, std::move(name), rig).AddComponent<MultiAimConstraint>();
    c.ConstrainedObject = Ref<SceneObject>(bone.Object());
    c.AimAxis = axis;
    c.Weight = weight;
    c.AddSource(target);
    return c;
}

} // namespace

const Color& HumanoidColors::Of(BodyPaint paint) const {
    switch (paint) {
    case BodyPaint::Accent:
        return Accent;
    case BodyPaint::Skin:
        return Skin;
    case BodyPaint::Dark:
        return Dark;
    case BodyPaint::Body:
        break;
    }
    return Body;
}

Transform* HumanoidCharacter::Bone(std::string_view name) const {
    if (!Body) return nullptr;
    std::vector<Transform*> stack{&Body->GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->Object().Name() == name) return t;
        for (Transform* c : t->Children())
            stack.push_back(c);
    }
    return nullptr;
}

BoneShape HumanoidBuilder::GunShape() {
    return {BoneShapeKind::Box, {0.055f, 0.2f, 0.075f}, {0.0f, -0.07f, 0.035f}, {0, 1, 0}, BodyPaint::Dark};
}

HumanoidCharacter HumanoidBuilder::Build(Engine& engine, const HumanoidOptions& options, Transform* parent) {
    Engine::BuildScope scope(engine); // the whole tree exists before any handler runs
    HumanoidCharacter c;
    c.Root = &engine.CreateObject(options.Name, parent);
    c.Body = &Child(engine, "Body", *c.Root);

    for (const HumanoidBone& bone : S::Bones()) {
        SceneObject* parentBone = bone.Parent.empty() ? c.Body : &c.Bone(bone.Parent)->Object();
        SceneObject& b = Child(engine, std::string(bone.Name), *parentBone, bone.Offset);
        if (options.Dress && bone.Shape.Kind != BoneShapeKind::None)
            options.Dress(b, bone.Shape, options.Colors.Of(bone.Shape.Paint));
    }

    // Guns: held along the hand's -Y, with a loose copy each for when they fly off.
    const BoneShape gun = GunShape();
    auto makeGun = [&](std::string_view hand, const char* name, SceneObject*& held, SceneObject*& copy) {
        held = &Child(engine, name, c.Bone(hand)->Object(), {0.0f, -0.05f, 0.03f});
        copy = &Child(engine, std::string(name) + "Copy", *held);
        if (options.Dress) {
            options.Dress(*held, gun, options.Colors.Gun);
            options.Dress(*copy, gun, options.Colors.Gun);
        }
        copy->SetActive(false);
    };
    makeGun(S::kRightHand, "RightGun", c.RightGun, c.RightGunCopy);
    makeGun(S::kLeftHand, "LeftGun", c.LeftGun, c.LeftGunCopy);

    // Arm aim targets in the upper body's space.
    SceneObject& upper = c.Bone(S::kUpperBody)->Object();
    const float shoulder = S::Find(S::kRightUpperArm)->Offset.x;
    SceneObject& rightSpace = Child(engine, "RightArmAimSpace", upper, {shoulder, kArmAimHeight, 0.0f},
                                    glm::angleAxis(glm::radians(-90.0f), kUp));
    SceneObject& rightTarget = Child(engine, "RightArmAimTarget", rightSpace);
    SceneObject& rightPoint =
        Child(engine, "RightArmAimPoint", rightTarget, {kArmAimDistance, 0.0f, kArmAimInward});
    SceneObject& leftSpace = Child(engine, "LeftArmAimSpace", upper, {-shoulder, kArmAimHeight, 0.0f},
                                   glm::angleAxis(glm::radians(90.0f), kUp));
    SceneObject& leftTarget = Child(engine, "LeftArmAimTarget", leftSpace);
    SceneObject& leftPoint =
        Child(engine, "LeftArmAimPoint", leftTarget, {-kArmAimDistance, 0.0f, kArmAimInward});
    c.RightArmAimTarget = &rightTarget.GetTransform();
    c.LeftArmAimTarget = &leftTarget.GetTransform();

    SceneObject& headTarget = Child(engine, "HeadAimTarget", *c.Root, {0.0f, 1.65f, 4.0f});
    SceneObject& jumpTarget = Child(engine, "ShotJumpAimTarget", *c.Root, {0.0f, 1.0f, 5.0f});
    c.HeadAimTarget = &headTarget.GetTransform();
    c.ShotJumpAimTarget = &jumpTarget.GetTransform();

    // Rigs, all off until gameplay raises their weights.
    const Vec3 down(0.0f, -1.0f, 0.0f);
    SceneObject& aimRig = Child(engine, "AimRig", *c.Root);
    Aim(engine, aimRig, "RightArmAim", *c.Bone(S::kRightUpperArm), rightPoint, down);
    Aim(engine, aimRig, "RightForearmAim", *c.Bone(S::kRightLowerArm), rightPoint, down);
    Aim(engine, aimRig, "LeftArmAim", *c.Bone(S::kLeftUpperArm), leftPoint, down);
    Aim(engine, aimRig, "LeftForearmAim", *c.Bone(S::kLeftLowerArm), leftPoint, down);
    c.AimRig = &aimRig.AddComponent<Rig>();

    SceneObject& headRig = Child(engine, "HeadAimRig", *c.Root);
    Aim(engine, headRig, "NeckAim", *c.Bone(S::kNeck), headTarget, kForward, 0.4f).MaxAngle = 40.0f;
    Aim(engine, headRig, "HeadAim", *c.Bone(S::kHead), headTarget, kForward).MaxAngle = 70.0f;
    c.HeadAimRig = &headRig.AddComponent<Rig>();

    SceneObject& jumpRig = Child(engine, "ShotJumpRig", *c.Root);
    c.ShotJumpLegs = &Aim(engine, jumpRig, "ShotJumpLegs", *c.Bone(S::kHips), jumpTarget, kForward);
    c.ShotJumpBody = &Aim(engine, jumpRig, "ShotJumpBody", *c.Bone(S::kSpine), jumpTarget, kForward);
    for (MultiAimConstraint* yawOnly : {c.ShotJumpLegs, c.ShotJumpBody}) {
        yawOnly->ConstrainX = yawOnly->ConstrainZ = false;
        yawOnly->Weight = 0.0f;
    }
    c.ShotJumpRig = &jumpRig.AddComponent<Rig>();
    for (Rig* rig : {c.AimRig, c.HeadAimRig, c.ShotJumpRig})
        rig->Weight = 0.0f;

    c.Anim = &c.Root->AddComponent<Animator>();
    if (options.Controller) c.Anim->SetController(options.Controller);
    c.Rigs = &c.Root->AddComponent<RigBuilder>();
    for (Rig* rig : {c.AimRig, c.HeadAimRig, c.ShotJumpRig})
        c.Rigs->AddLayer(*rig);
    return c;
}

} // namespace Platform::Animation
