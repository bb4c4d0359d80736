#pragma once
// Builds the humanoid character in code: the bone hierarchy of HumanoidSkeleton under a body root,
// two guns in the hands (each with an inactive loose copy for the death sequence), aim targets,
// the rigs the views drive, and an animator. The meshes come from a dress callback (the renderer's
// rounded shapes); without one the bones stay bare, which is what headless tests want.
//
//   Character                 animator, rig builder, ragdoll (unless options turn it off)
//     Body                    the animated body's root; turned 180 degrees to run backwards
//       Hips                  legs below; UpperBody: a free yaw pivot for the upper body
//         UpperBody / Spine / Chest / Neck / Head, arms from the chest, guns in the hands
//         UpperBody / RightArmAimSpace / RightArmAimTarget / RightArmAimPoint (and left)
//     AimRig, HeadAimRig, ShotJumpRig   rigs (weight 0) with their constraints
//     HeadAimTarget, ShotJumpAimTarget  points the head and the jump pose aim at
//
// With the ragdoll, the hips, chest, head, upper and lower arms and legs carry kinematic rigid
// bodies (hands and feet ride on the lower limbs) joined by hinges (knees, elbows) and cones, all on
// the "Ragdoll" physics layer, and each loose gun copy is a kinematic body of its own.

#include "game/characters/HumanoidSkeleton.h"
#include "platform/core/Engine.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform::Animation {
class Animator;
class AnimatorController;
class MultiAimConstraint;
class Ragdoll;
class Rig;
class RigBuilder;
} // namespace Platform::Animation

namespace Ketch::Characters {

// The character is built from the engine's animation parts; its code names them unqualified.
using namespace Platform;
using namespace Platform::Animation;

struct HumanoidColors {
    Color Body{0.16f, 0.42f, 0.95f, 1.0f};  // the player's blue
    Color Accent{0.98f, 0.98f, 1.0f, 1.0f}; // hands and shoes
    Color Skin{1.0f, 0.80f, 0.64f, 1.0f};
    Color Dark{0.12f, 0.16f, 0.30f, 1.0f}; // hips and legs
    Color Gun{0.13f, 0.13f, 0.15f, 1.0f};
    Color Hair{0.24f, 0.16f, 0.10f, 1.0f};
    Color Eyes{0.08f, 0.08f, 0.10f, 1.0f};

    const Color& Of(BodyPaint paint) const;
    /// The enemies' red.
    static HumanoidColors Enemy();
};

using DressFunction = std::function<void(SceneObject& object, const BoneShape& shape, const Color& color)>;

struct HumanoidOptions {
    std::string Name = "Character";
    HumanoidColors Colors;
    /// The animator's states; null leaves the animator without a controller.
    std::shared_ptr<const AnimatorController> Controller;
    /// Gives a bone (or a gun) its visible shape; the object is the bone's own.
    DressFunction Dress;
    /// Rigid bodies, colliders and joints on the main bones and a Ragdoll on the root (off).
    bool Ragdoll = true;
    /// Kilograms, shared out over the bodies. Light, as game ragdolls are, so that a shot's impulse
    /// throws the body visibly.
    float RagdollMass = 20.0f;
    /// The bones' layer; -1: the physics layer named "Ragdoll" (0 when there is none).
    int RagdollLayer = -1;
};

/// What the builder made, for wiring up gameplay components.
struct HumanoidCharacter {
    SceneObject* Root = nullptr;
    SceneObject* Body = nullptr;
    Animator* Anim = nullptr;
    RigBuilder* Rigs = nullptr;
    Rig* AimRig = nullptr;
    Rig* HeadAimRig = nullptr;
    Rig* ShotJumpRig = nullptr;
    MultiAimConstraint* ShotJumpLegs = nullptr;
    MultiAimConstraint* ShotJumpBody = nullptr;
    Transform* RightArmAimTarget = nullptr;
    Transform* LeftArmAimTarget = nullptr;
    Transform* HeadAimTarget = nullptr;
    Transform* ShotJumpAimTarget = nullptr;
    SceneObject* RightGun = nullptr;
    SceneObject* LeftGun = nullptr;
    /// Inactive children of the guns, switched on when the guns fly off.
    SceneObject* RightGunCopy = nullptr;
    SceneObject* LeftGunCopy = nullptr;
    /// The guns' muzzles: at the barrels' ends, facing out along them.
    SceneObject* RightMuzzle = nullptr;
    SceneObject* LeftMuzzle = nullptr;
    Animation::Ragdoll* Ragdoll = nullptr;

    /// A bone by name (null when there is none).
    Transform* Bone(std::string_view name) const;
};

class HumanoidBuilder {
public:
    /// The shape of a gun, in the hand's space (the barrel along the hand's -Y).
    static BoneShape GunShape();
    /// The face and hair on the head, in the head bone's space (shapes for the dress only).
    static std::vector<BoneShape> HeadDetails();
    /// Dresses bones with the renderer's rounded meshes (capsules, spheres, boxes) in flat lit
    /// colours, shared by every character it dresses so they draw in few batches, and gives the hips
    /// a blob shadow.
    static DressFunction MeshDress();

    /// Builds a character at the root of the active scene (or under `parent`), at the origin.
    static HumanoidCharacter Build(Engine& engine, const HumanoidOptions& options,
                                   Transform* parent = nullptr);
};

} // namespace Ketch::Characters
