/*
 * Builds the humanoid's bone table once and serves it read-only. MakeTable lays down the trunk
 * from hips to head, then appends an arm and a leg for each side, with small helpers shaping the
 * capsules. Table holds the finished vector in a static, and Bones and Find both look into that
 * one copy. Each parent is added before its children, so a single forward pass can build the
 * hierarchy.
 */
#include "game/characters/HumanoidSkeleton.h"

#include <vector>

namespace Ketch::Characters {

namespace {

using K = BoneShapeKind;
using J = RagdollJointKind;
using S = HumanoidSkeleton;

// Distances from the body's middle: the side sign in MakeTable puts the shoulders at -0.2 and
// +0.2, 0.4 m apart.
constexpr float kShoulder = 0.2f;
constexpr float kHipWidth = 0.095f;

BoneShape Capsule(float radius, float length, Vec3 centre, BodyPaint paint = BodyPaint::Body) {
    return {K::Capsule, {radius, length, 0.0f}, centre, {0, 1, 0}, paint};
}

// A limb segment hanging down from its joint.
BoneShape Limb(float radius, float length, BodyPaint paint = BodyPaint::Body) {
    // The added radius makes the capsule reach half a radius past both joints, so neighbouring
    // segments overlap. The upper arm (radius 0.06, length 0.27) is 0.33 long and runs from +0.03
    // to -0.30.
    return Capsule(radius, length + radius, {0, -length * 0.5f, 0}, paint);
}

// The mass shares add up to 1: 0.58 for hips, chest and head, and 0.21 for each side's limbs.
// Raising one means lowering another.
std::vector<HumanoidBone> MakeTable() {
    std::vector<HumanoidBone> bones{
        {S::kHips,
         "",
         {0, S::kHipsHeight, 0},
         {K::Box, {0.30f, 0.17f, 0.20f}, {0, -0.01f, 0}, {0, 1, 0}, BodyPaint::Dark},
         {true, 0.16f, false, J::Cone, {}}},
        {S::kUpperBody, S::kHips, {0, 0, 0}, {}, {}},
        {S::kSpine, S::kUpperBody, {0, 0.1f, 0}, Capsule(0.13f, 0.30f, {0, 0.06f, 0}), {}},
        {S::kChest,
         S::kSpine,
         {0, 0.17f, 0},
         {K::Capsule, {0.17f, 0.42f, 0}, {0, 0.09f, 0.0f}, {1, 0, 0}, BodyPaint::Body},
         {true, 0.32f, true, J::Cone, {25.0f, 20.0f}}},
        {S::kNeck, S::kChest, {0, 0.22f, 0}, Capsule(0.05f, 0.12f, {0, 0.03f, 0}, BodyPaint::Skin), {}},
        {S::kHead,
         S::kNeck,
         {0, 0.08f, 0},
         {K::Sphere, {0.14f, 0, 0}, {0, 0.115f, 0.01f}, {0, 1, 0}, BodyPaint::Skin},
         {true, 0.10f, true, J::Cone, {35.0f, 30.0f}}},
    };
    // The limbs, left then right: mirror images across the body's YZ plane.
    for (bool right : {false, true}) {
        const float x = right ? 1.0f : -1.0f;
        auto side = [right](std::string_view left, std::string_view rightName) {
            return right ? rightName : left;
        };
        const BoneShape hand{K::Sphere, {0.06f, 0, 0}, {0, -0.04f, 0}, {0, 1, 0}, BodyPaint::Accent};
        // The box ends 0.07 below the ankle (0.03 plus half of 0.08), which is the ankle's rest
        // height: 0.98 - 0.05 - 0.44 - 0.42. Change a leg length and the sole leaves the ground.
        const BoneShape foot{K::Box, {0.11f, 0.08f, 0.24f}, {0, -0.03f, 0.05f}, {0, 1, 0}, BodyPaint::Accent};
        const auto upperArm = side(S::kLeftUpperArm, S::kRightUpperArm);
        const auto lowerArm = side(S::kLeftLowerArm, S::kRightLowerArm);
        const auto upperLeg = side(S::kLeftUpperLeg, S::kRightUpperLeg);
        const auto lowerLeg = side(S::kLeftLowerLeg, S::kRightLowerLeg);
        bones.push_back({upperArm,
                         S::kChest,
                         {x * kShoulder, 0.16f, 0},
                         Limb(0.06f, S::kUpperArmLength),
                         {true, 0.03f, true, J::Cone, {80.0f, 40.0f}}});
        bones.push_back({lowerArm,
                         upperArm,
                         {0, -S::kUpperArmLength, 0},
                         Limb(0.05f, S::kLowerArmLength, BodyPaint::Skin),
                         {true, 0.02f, true, J::Hinge, {-130.0f, 0.0f}}});
        bones.push_back({side(S::kLeftHand, S::kRightHand), lowerArm, {0, -S::kLowerArmLength, 0}, hand, {}});
        bones.push_back({upperLeg,
                         S::kHips,
                         {x * kHipWidth, -0.05f, 0},
                         Limb(0.085f, S::kUpperLegLength, BodyPaint::Dark),
                         {true, 0.10f, true, J::Cone, {70.0f, 20.0f}}});
        // Knee and elbow bend opposite ways about local X, hence 0..140 here and -130..0 there.
        bones.push_back({lowerLeg,
                         upperLeg,
                         {0, -S::kUpperLegLength, 0},
                         Limb(0.07f, S::kLowerLegLength, BodyPaint::Dark),
                         {true, 0.06f, true, J::Hinge, {0.0f, 140.0f}}});
        bones.push_back({side(S::kLeftFoot, S::kRightFoot), lowerLeg, {0, -S::kLowerLegLength, 0}, foot, {}});
    }
    return bones;
}

const std::vector<HumanoidBone>& Table() {
    // Built on first use and not changed afterwards, so spans and pointers into it stay valid.
    static const std::vector<HumanoidBone> bones = MakeTable();
    return bones;
}

} // namespace

std::span<const HumanoidBone> HumanoidSkeleton::Bones() {
    return Table();
}

// Linear search by exact, case-sensitive name; null when no bone has it.
const HumanoidBone* HumanoidSkeleton::Find(std::string_view name) {
    for (const HumanoidBone& b : Table())
        if (b.Name == name) return &b;
    return nullptr;
}

} // namespace Ketch::Characters
