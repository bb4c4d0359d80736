#pragma once
// The bones of the humanoid character: names, parents and rest offsets (metres, +Y up, +Z forward,
// +X to the character's right), with the rounded shape that dresses each bone and the ragdoll body
// it carries. The character stands about 1.8 m tall: hips at 0.98 m, the top of the head at 1.81 m.
// Arms and legs hang straight down in the rest pose; a limb's bone runs along its local -Y.

#include "platform/animation/RagdollJointKind.h"
#include "platform/math/Math.h"

#include <span>
#include <string_view>

namespace Ketch::Characters {

// The character is built from the engine's animation parts; its code names them unqualified.
using namespace Platform;
using namespace Platform::Animation;

/// What a bone's mesh (and its ragdoll collider) is.
enum class BoneShapeKind { None, Capsule, Sphere, Box };

/// Which colour of the character a part takes.
enum class BodyPaint { Body, Accent, Skin, Dark, Hair, Eyes };

struct BoneShape {
    BoneShapeKind Kind = BoneShapeKind::None;
    /// Capsule: radius and total length along the shape's axis; sphere: radius in Size.x;
    /// box: full extents.
    Vec3 Size{0.0f};
    /// Centre of the shape in the bone's space.
    Vec3 Centre{0.0f};
    /// Local axis of a capsule (unit).
    Vec3 Axis{0.0f, 1.0f, 0.0f};
    BodyPaint Paint = BodyPaint::Body;
};

struct RagdollPart {
    bool HasBody = false;
    /// Share of the character's ragdoll mass.
    float MassShare = 0.0f;
    /// Whether the body hangs on a parent body (the hips' body is the root and hangs on none).
    bool HasJoint = false;
    RagdollJointKind Joint = RagdollJointKind::Cone;
    /// Hinge: bend range about the bone's local X axis (degrees, min..max). Cone: swing limit (x)
    /// around the bone's length, twist limit (y).
    Vec2 Limits{0.0f};
};

struct HumanoidBone {
    std::string_view Name;
    std::string_view Parent; // empty: the character's body root
    Vec3 Offset;
    BoneShape Shape;
    RagdollPart Ragdoll;
};

class HumanoidSkeleton {
public:
    // Bone names, as the clips and gameplay code use them.
    static constexpr std::string_view kHips = "Hips";
    static constexpr std::string_view kUpperBody = "UpperBody"; // an unanimated yaw pivot above the hips
    static constexpr std::string_view kSpine = "Spine";
    static constexpr std::string_view kChest = "Chest";
    static constexpr std::string_view kNeck = "Neck";
    static constexpr std::string_view kHead = "Head";
    static constexpr std::string_view kLeftUpperArm = "LeftUpperArm";
    static constexpr std::string_view kLeftLowerArm = "LeftLowerArm";
    static constexpr std::string_view kLeftHand = "LeftHand";
    static constexpr std::string_view kRightUpperArm = "RightUpperArm";
    static constexpr std::string_view kRightLowerArm = "RightLowerArm";
    static constexpr std::string_view kRightHand = "RightHand";
    static constexpr std::string_view kLeftUpperLeg = "LeftUpperLeg";
    static constexpr std::string_view kLeftLowerLeg = "LeftLowerLeg";
    static constexpr std::string_view kLeftFoot = "LeftFoot";
    static constexpr std::string_view kRightUpperLeg = "RightUpperLeg";
    static constexpr std::string_view kRightLowerLeg = "RightLowerLeg";
    static constexpr std::string_view kRightFoot = "RightFoot";

    static constexpr float kHipsHeight = 0.98f;
    static constexpr float kUpperLegLength = 0.44f;
    static constexpr float kLowerLegLength = 0.42f;
    /// Height of the ankle above the sole.
    static constexpr float kAnkleHeight = 0.07f;
    static constexpr float kUpperArmLength = 0.27f;
    static constexpr float kLowerArmLength = 0.25f;

    /// Every bone, parents before children.
    static std::span<const HumanoidBone> Bones();
    static const HumanoidBone* Find(std::string_view name);
};

} // namespace Ketch::Characters
