#include "game/characters/HumanoidBuilder.h"

#include "platform/animation/Animator.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/Ragdoll.h"
#include "platform/animation/RigBuilder.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <tuple>

namespace Ketch::Characters {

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

// Colliders a little inside the visible shapes, so neighbouring parts of a ragdoll do not start
// out touching.
constexpr float kColliderInset = 0.85f;

void AddCollider(SceneObject& o, const BoneShape& shape) {
    switch (shape.Kind) {
    case BoneShapeKind::Capsule: {
        auto& c = o.AddComponent<Physics::CapsuleCollider>();
        c.SetRadius(shape.Size.x * kColliderInset);
        c.SetHeight(shape.Size.y * kColliderInset);
        c.SetDirection(std::abs(shape.Axis.x) > 0.5f   ? Physics::CapsuleCollider::Axis::X
                       : std::abs(shape.Axis.z) > 0.5f ? Physics::CapsuleCollider::Axis::Z
                                                       : Physics::CapsuleCollider::Axis::Y);
        c.SetCenter(shape.Centre);
        break;
    }
    case BoneShapeKind::Sphere:
        o.AddComponent<Physics::SphereCollider>().SetRadius(shape.Size.x * kColliderInset);
        o.GetComponent<Physics::SphereCollider>()->SetCenter(shape.Centre);
        break;
    case BoneShapeKind::Box:
        o.AddComponent<Physics::BoxCollider>().SetSize(shape.Size * kColliderInset);
        o.GetComponent<Physics::BoxCollider>()->SetCenter(shape.Centre);
        break;
    case BoneShapeKind::None:
        break;
    }
}

// Without rendering interpolation: the world writes interpolated poses of nested dynamic bodies one
// after another, and a child moved by its parent's write counts as moved by code.
Physics::RigidBody& KinematicBody(SceneObject& o, float mass) {
    auto& body = o.AddComponent<Physics::RigidBody>();
    body.SetMass(mass);
    body.SetKinematic(true);
    body.SetDrag(0.05f);
    body.SetAngularDrag(0.3f);
    return body;
}

// The bodies, colliders and joints of the ragdoll, and the loose gun copies' bodies.
void AddRagdoll(Engine& engine, HumanoidCharacter& c, const HumanoidOptions& options) {
    int layer = options.RagdollLayer;
    if (layer < 0) layer = std::max(0, Physics::PhysicsWorld::Of(engine).NameToLayer("Ragdoll"));
    auto& ragdoll = c.Root->AddComponent<Ragdoll>();
    ragdoll.Anim = Ref<Animator>(c.Anim);
    for (const HumanoidBone& bone : S::Bones()) {
        SceneObject& o = c.Bone(bone.Name)->Object();
        o.SetLayer(layer);
        // Drawn blended between physics steps, so a falling body does not stutter.
        if (bone.Ragdoll.HasBody) {
            Physics::RigidBody& body = KinematicBody(o, options.RagdollMass * bone.Ragdoll.MassShare);
            body.SetInterpolation(Physics::Interpolation::Interpolate);
            body.SetOutOfWorldWhileKinematic(true); // an inactive ragdoll costs the physics nothing
            ragdoll.Bodies.emplace_back(&body);
        }
        AddCollider(o, bone.Shape); // hands, feet, spine and neck ride on the nearest body above
    }
    for (const HumanoidBone& bone : S::Bones()) {
        if (!bone.Ragdoll.HasJoint) continue;
        const Transform* parent = c.Bone(bone.Name)->Parent();
        while (parent && !parent->Object().GetComponent<Physics::RigidBody>())
            parent = parent->Parent();
        RagdollJoint joint;
        joint.Body = Ref<Physics::RigidBody>(c.Bone(bone.Name)->Object().GetComponent<Physics::RigidBody>());
        joint.ConnectedBody = Ref<Physics::RigidBody>(parent->Object().GetComponent<Physics::RigidBody>());
        joint.Kind = bone.Ragdoll.Joint;
        // Limbs hang along -Y; the chest and head stand on their parents along +Y. Hinges bend
        // about the bone's X axis.
        const bool upright = bone.Offset.y > 0.0f;
        joint.Axis = joint.Kind == RagdollJointKind::Hinge ? kRight : (upright ? kUp : Vec3(0, -1, 0));
        joint.Limits = bone.Ragdoll.Limits;
        ragdoll.Joints.push_back(joint);
    }
    const BoneShape gun = HumanoidBuilder::GunShape();
    for (SceneObject* copy : {c.RightGunCopy, c.LeftGunCopy}) {
        copy->SetLayer(layer);
        KinematicBody(*copy, 1.2f).SetInterpolation(Physics::Interpolation::Interpolate); // no body above it
        AddCollider(*copy, gun);
    }
}

} // namespace

HumanoidColors HumanoidColors::Enemy() {
    HumanoidColors c;
    c.Body = {0.93f, 0.26f, 0.27f, 1.0f};
    c.Dark = {0.36f, 0.13f, 0.16f, 1.0f};
    c.Accent = {0.20f, 0.20f, 0.24f, 1.0f};
    return c;
}

DressFunction HumanoidBuilder::MeshDress() {
    using namespace Render;
    struct Cache {
        std::map<std::tuple<int, float, float, float>, std::shared_ptr<Mesh>> Meshes;
        std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> Materials;
    };
    auto cache = std::make_shared<Cache>();
    return [cache](SceneObject& object, const BoneShape& shape, const Color& color) {
        auto& mesh = cache->Meshes[{int(shape.Kind), shape.Size.x, shape.Size.y, shape.Size.z}];
        if (!mesh) {
            switch (shape.Kind) {
            case BoneShapeKind::Capsule:
                mesh = Mesh::Capsule(shape.Size.x, shape.Size.y, 16, 6);
                break;
            case BoneShapeKind::Sphere:
                mesh = Mesh::Sphere(shape.Size.x, 20, 14);
                break;
            case BoneShapeKind::Box:
            case BoneShapeKind::None:
                mesh = Mesh::Box(shape.Size);
                break;
            }
        }
        auto& material = cache->Materials[{color.r, color.g, color.b, color.a}];
        if (!material) {
            material = Material::Create(Shader::Lit(), "Humanoid", color);
            material->SetFloat("_Specular", 0.3f);
        }
        // The mesh on a child of the bone, placed at the shape's centre along its axis.
        SceneObject& part = object.GetEngine().CreateObject("Mesh", &object.GetTransform());
        part.GetTransform().SetLocalPose(shape.Centre, glm::rotation(kUp, glm::normalize(shape.Axis)));
        part.SetLayer(object.Layer());
        part.AddComponent<MeshRenderer>(mesh, material).ReceivesBlobShadows = false;
        if (object.Name() == S::kHips) {
            // On the hips, so it stays under the body when it falls as a ragdoll; the probe skips
            // the character's own meshes.
            auto& shadow = object.AddComponent<BlobShadow>();
            shadow.Radius = 0.42f;
            shadow.Opacity = 0.6f;
        }
    };
}

const Color& HumanoidColors::Of(BodyPaint paint) const {
    switch (paint) {
    case BodyPaint::Accent:
        return Accent;
    case BodyPaint::Skin:
        return Skin;
    case BodyPaint::Dark:
        return Dark;
    case BodyPaint::Hair:
        return Hair;
    case BodyPaint::Eyes:
        return Eyes;
    case BodyPaint::Body:
        break;
    }
    return Body;
}

namespace {
// Depth first without a stack of its own: systems look bones up every frame.
Transform* FindBone(Transform& t, std::string_view name) {
    if (t.Object().Name() == name) return &t;
    for (Transform* c : t.Children())
        if (Transform* found = FindBone(*c, name)) return found;
    return nullptr;
}
} // namespace

Transform* HumanoidCharacter::Bone(std::string_view name) const {
    return Body ? FindBone(Body->GetTransform(), name) : nullptr;
}

std::vector<BoneShape> HumanoidBuilder::HeadDetails() {
    const BoneShape& head = S::Find(S::kHead)->Shape;
    const Vec3 c = head.Centre;
    const float r = head.Size.x;
    std::vector<BoneShape> details;
    // Hair: a slightly larger ball set back and up, leaving the face bare.
    details.push_back({BoneShapeKind::Sphere,
                       {r * 1.04f, 0, 0},
                       c + Vec3(0.0f, r * 0.16f, -r * 0.14f),
                       {0, 1, 0},
                       BodyPaint::Hair});
    for (float x : {-1.0f, 1.0f}) // eyes, so the facing reads from afar
        details.push_back({BoneShapeKind::Sphere,
                           {r * 0.16f, 0, 0},
                           c + Vec3(x * r * 0.36f, r * 0.08f, r * 0.9f),
                           {0, 1, 0},
                           BodyPaint::Eyes});
    return details;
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

    if (options.Dress)
        for (const BoneShape& detail : HeadDetails())
            options.Dress(c.Bone(S::kHead)->Object(), detail, options.Colors.Of(detail.Paint));

    // Guns: held along the hand's -Y, with a loose copy each for when they fly off.
    const BoneShape gun = GunShape();
    auto makeGun = [&](std::string_view hand, const char* name, SceneObject*& held, SceneObject*& copy,
                       SceneObject*& muzzle) {
        held = &Child(engine, name, c.Bone(hand)->Object(), {0.0f, -0.05f, 0.03f});
        copy = &Child(engine, std::string(name) + "Copy", *held);
        // The barrel runs along the hand's -Y: a quarter turn about X points the muzzle's +Z there.
        muzzle = &Child(engine, std::string(name) + "Muzzle", *held, {0.0f, -0.18f, 0.035f},
                        glm::angleAxis(glm::radians(90.0f), kRight));
        if (options.Dress) {
            options.Dress(*held, gun, options.Colors.Gun);
            options.Dress(*copy, gun, options.Colors.Gun);
        }
        copy->SetActive(false);
    };
    makeGun(S::kRightHand, "RightGun", c.RightGun, c.RightGunCopy, c.RightMuzzle);
    makeGun(S::kLeftHand, "LeftGun", c.LeftGun, c.LeftGunCopy, c.LeftMuzzle);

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
    if (options.Ragdoll) {
        AddRagdoll(engine, c, options);
        c.Ragdoll = c.Root->GetComponent<Ragdoll>();
    }
    return c;
}

} // namespace Ketch::Characters
