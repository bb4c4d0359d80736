/*
 * Builds the humanoid from the real content files, plays animator states on it and checks the pose
 * by reading bone transforms in world space. A Humanoid bundles what that takes: its constructor
 * loads a controller through AnimationContent, hands it to HumanoidBuilder and keeps the resulting
 * character beside the runtime and library it was built with. The tests then set a state, a
 * parameter or a rig weight and step the runtime before they read the bones, because a change
 * shows in the pose only after a step. Nearly every test case gets a fresh Humanoid, so no
 * animator state carries over.
 */
#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidClips.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Rig.h"
#include "platform/assets/ContentLibrary.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Characters;
using Platform::Testing::TestRuntime;
using S = HumanoidSkeleton;

namespace {

std::filesystem::path ContentDir() {
    return std::filesystem::path(KETCH_SOURCE_DIR) / "content";
}

// The real content tree, with the animation types registered.
struct AnimationContent {
    // Declared before the library because the library is constructed from it. Members are
    // destroyed in reverse order, so the registry also outlasts the library.
    Assets::TypeRegistry types;
    std::unique_ptr<Assets::ContentLibrary> library;
    AnimationContent() {
        Animation::RegisterTypes(types);
        library = std::make_unique<Assets::ContentLibrary>(ContentDir(), types);
    }
    std::shared_ptr<const AnimatorController> Controller(const char* file) {
        auto asset = library->LoadConfig<AnimatorControllerAsset>(std::string("characters/") + file);
        EXPECT_TRUE(asset) << file;
        // EXPECT_TRUE does not leave the function, so a failed load still arrives here and has to
        // become a null controller instead of a dereference.
        return asset ? asset->Controller() : nullptr;
    }
};

// The humanoid with the player's (or the enemy's) animator from the content files.
struct Humanoid {
    // The runtime and the content are constructed before the constructor body runs, which needs
    // both, and they are destroyed after the character handle.
    TestRuntime rt;
    AnimationContent content;
    HumanoidCharacter c;

    explicit Humanoid(const char* controllerFile = "player_animator.json") {
        HumanoidOptions options;
        options.Controller = content.Controller(controllerFile);
        // A fatal ASSERT cannot be used in a constructor, so a missing controller is only recorded
        // here and the build goes ahead.
        EXPECT_TRUE(options.Controller) << rt.LogText();
        c = HumanoidBuilder::Build(rt.GetEngine(), options);
    }
    Vec3 At(std::string_view bone) const { return c.Bone(bone)->Position(); }
    // Takes the fixed ankle height off the height of the foot bone, so 0 means the sole is at y =
    // 0. The tilt of the foot is not considered.
    float SoleHeight(std::string_view foot) const { return At(foot).y - S::kAnkleHeight; }
};

// Moves its object forward at a constant speed in the tick, as the character's body would.
struct Mover : Behaviour {
    float Speed = 0.0f;
    void OnTick() override { GetTransform().Translate({0.0f, 0.0f, Speed * GameTime().DeltaTime()}); }
};

TEST(HumanoidTest, ContentClipsAndAnimatorsLoadWithEveryState) {
    TestRuntime rt;
    AnimationContent content;
    // The clips made in code decide which files must exist: each name has to have its own JSON
    // file under animations/.
    for (auto& clip : HumanoidClips::Make()) {
        auto asset = content.library->LoadConfig<AnimationClipAsset>("animations/" + clip->Name + ".json");
        ASSERT_TRUE(asset && asset->Clip()) << clip->Name;
    }
    auto player = content.Controller("player_animator.json");
    auto enemy = content.Controller("enemy_animator.json");
    // Checked before the fatal assertion below, so the log is printed even when a controller is
    // missing.
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
    ASSERT_TRUE(player && enemy);
    // FindState yields an index into States(), so zero is a valid hit and only a negative result
    // means the state is missing.
    for (const char* state : {"Idle", "Run", "RunAim", "HitRun", "HitIdle", "Fall", "Disappointed", "Dance1",
                              "Dance2", "Dance3", "ShotJump"})
        EXPECT_GE(player->FindState(NameHash(state)), 0) << state;
    for (const char* state :
         {"_idle_notInCombat", "_idle_inCombat", "_run", "_hitReaction_idle", "_hitReaction_run"})
        EXPECT_GE(enemy->FindState(NameHash(state)), 0) << state;
    // "speed" scales the run cycles and nothing else.
    for (auto* controller : {player.get(), enemy.get()})
        for (const AnimatorState& s : controller->States())
            EXPECT_EQ(s.SpeedParameter == "speed", s.Clip->Name.starts_with("Run") && s.Loop) << s.Name;
    // Hit reactions end (the views return from them by their length).
    EXPECT_FALSE(player->States()[size_t(player->FindState(NameHash("HitRun")))].Loop);
    EXPECT_FLOAT_EQ(HumanoidClips::kStrideLength, 3.0f);

    // Every bone the clips name exists on the built character.
    Humanoid h;
    // h has a runtime of its own, so this counts warnings from building this one character and not
    // from the loads above.
    EXPECT_EQ(h.rt.Warnings("which is not under"), 0u) << h.rt.LogText();
}

// A foot stays put only if the clip swings it backwards as fast as the body moves forwards. The
// body therefore moves at the tested speed while "speed" gets that speed as a fraction of the
// standard one: at half the standard speed the parameter is 0.5.
TEST(HumanoidTest, RunCycleFeetStayPlantedAtTheRunSpeedTheSpeedParameterNames) {
    struct Case {
        float metresPerSecond;
    };
    for (Case c : {Case{HumanoidClips::kStandardRunSpeed}, Case{7.5f}, Case{2.5f}}) {
        SCOPED_TRACE(testing::Message() << c.metresPerSecond << " m/s");
        Humanoid h;
        h.c.Root->AddComponent<Mover>().Speed = c.metresPerSecond;
        h.c.Anim->SetFloat("speed", c.metresPerSecond / HumanoidClips::kStandardRunSpeed);
        h.c.Anim->Play("Run", 0, 0.0f);
        // Puts the first frame of the clip on the bones, so that the starting position read below
        // belongs to the run.
        h.rt.Step();
        // Both feet are measured on the same running character, so the right foot's 150 frames
        // follow the left foot's.
        for (std::string_view foot : {S::kLeftFoot, S::kRightFoot}) {
            SCOPED_TRACE(foot);
            Vec3 previous = h.At(foot);
            bool wasPlanted = false;
            int plantedFrames = 0;
            float worstSlide = 0.0f, lowest = 1.0f;
            Humanoid& hh = h;
            for (int frame = 0; frame < 150; ++frame) {
                hh.rt.Step();
                Vec3 now = hh.At(foot);
                bool planted = hh.SoleHeight(foot) < 0.003f;
                lowest = std::min(lowest, hh.SoleHeight(foot));
                // Only a step that both starts and ends planted counts, which leaves out touchdown
                // and lift-off; five planted frames in a row give four measured steps. Dividing by
                // the frame time turns distance into speed: if a frame lasted 0.02 s, a 2 mm shift
                // would be 0.1 m/s and pass, while 4 mm would be 0.2 m/s and fail.
                if (planted && wasPlanted) {
                    worstSlide = std::max(worstSlide, glm::length(now - previous) / TestRuntime::kFrameTime);
                    ++plantedFrames;
                }
                previous = now;
                wasPlanted = planted;
            }
            // Without this minimum, a foot that never touched the ground would leave worstSlide at
            // 0 and pass.
            EXPECT_GE(plantedFrames, 5);
            EXPECT_NEAR(lowest, 0.0f, 0.003f); // the soles reach the ground, not below it
            EXPECT_LT(worstSlide, 0.15f) << "a planted foot moves " << worstSlide << " m/s";
        }
    }
}

TEST(HumanoidTest, StandsAboutOnePointEightMetresTallWithTheSolesOnTheGround) {
    Humanoid h;
    // No state is played, so this samples the controller's starting state at four moments, 17
    // frames apart.
    for (int i = 0; i < 4; ++i) {
        h.rt.Step(17);
        const Transform& head = *h.c.Bone(S::kHead);
        const BoneShape& shape = S::Find(S::kHead)->Shape;
        // Size.x serves as the head's radius, added straight up from the shape's centre in world
        // space.
        float top = head.TransformPoint(shape.Centre).y + shape.Size.x;
        EXPECT_NEAR(top, 1.8f, 0.04f);
        EXPECT_NEAR(h.SoleHeight(S::kLeftFoot), 0.0f, 0.002f);
        EXPECT_NEAR(h.SoleHeight(S::kRightFoot), 0.0f, 0.002f);
    }
    // Guns in both hands, each with its loose copy switched off until the death sequence.
    for (SceneObject* gun : {h.c.RightGun, h.c.LeftGun}) {
        ASSERT_TRUE(gun);
        EXPECT_TRUE(gun->ActiveInHierarchy());
    }
    EXPECT_EQ(&h.c.RightGun->GetTransform().Parent()->Object(), &h.c.Bone(S::kRightHand)->Object());
    EXPECT_EQ(h.c.RightGunCopy->GetTransform().Parent(), &h.c.RightGun->GetTransform());
    // ActiveSelf reads the copy's own flag, whereas the guns above are checked through the whole
    // hierarchy. The copy has to be off by itself, since its parent gun is active.
    EXPECT_FALSE(h.c.RightGunCopy->ActiveSelf());
    EXPECT_FALSE(h.c.LeftGunCopy->ActiveSelf());
}

// The mean angle between the bones of two poses, in degrees.
float PoseDistance(const std::vector<Quat>& a, const std::vector<Quat>& b) {
    // The angle between two unit quaternions is 2 * acos(|dot|). The absolute value is needed
    // because q and -q are the same rotation, and the cap at 1 keeps a rounding excess from making
    // acos return NaN. A dot of 0.966 gives about 30 degrees. Both poses must list the same bones
    // in the same order, and at least one.
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        sum += glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a[i], b[i])))));
    return sum / float(a.size());
}

TEST(HumanoidTest, TheThreeDancesAreClearlyDifferent) {
    const char* dances[] = {"Dance1", "Dance2", "Dance3"};
    std::vector<std::vector<Quat>> samples[3];
    for (int d = 0; d < 3; ++d) {
        Humanoid h;
        h.c.Anim->Play(dances[d], 0, 0.0f);
        // Steps before sampling, so the 20 poses are those after frames 6, 12 and so on up to 120,
        // at the same moments for each dance.
        for (int frame = 0; frame < 120; frame += 6) {
            h.rt.Step(6);
            std::vector<Quat> pose;
            for (const HumanoidBone& bone : S::Bones())
                pose.push_back(h.c.Bone(bone.Name)->Rotation()); // world: a spin counts as different
            samples[d].push_back(pose);
        }
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            // Compares poses of the same moment and averages over the 20 samples, so one striking
            // pose is not enough to pass. The loops cover each pair once: 1-2, 1-3 and 2-3.
            float total = 0.0f;
            for (size_t i = 0; i < samples[a].size(); ++i)
                total += PoseDistance(samples[a][i], samples[b][i]);
            EXPECT_GT(total / float(samples[a].size()), 25.0f) << dances[a] << " and " << dances[b];
        }
}

TEST(HumanoidTest, AimRigPointsTheArmsAndTheKickOnTheArmTargetsLiftsThem) {
    Humanoid h;
    h.c.AimRig->Weight = 1.0f;
    h.rt.Step();
    auto armDirection = [&](std::string_view upper) {
        const Transform& arm = *h.c.Bone(upper);
        // The arm bone extends along its local -Y, so rotating that axis into world space gives
        // the direction in which the arm points.
        return glm::normalize(arm.Rotation() * Vec3(0, -1, 0));
    };
    Transform& rightPoint = *h.c.RightArmAimTarget->Find("RightArmAimPoint");
    Vec3 toRight = glm::normalize(rightPoint.Position() - h.At(S::kRightUpperArm));
    // A dot product above 0.999 allows an error of about 2.5 degrees; the 0.95 below allows about
    // 18 degrees from straight ahead.
    EXPECT_GT(glm::dot(armDirection(S::kRightUpperArm), toRight), 0.999f);
    EXPECT_GT(armDirection(S::kRightUpperArm).z, 0.95f); // straight ahead
    EXPECT_GT(armDirection(S::kLeftUpperArm).z, 0.95f);

    // The views kick a shot by turning a target about its local Z: +30 on the right, -30 on the left.
    float rightBefore = armDirection(S::kRightUpperArm).y, leftBefore = armDirection(S::kLeftUpperArm).y;
    // Adds to the current angles so that only Z changes. The signs are opposite on the two sides,
    // yet both arms must rise.
    h.c.RightArmAimTarget->SetLocalEulerAngles(h.c.RightArmAimTarget->LocalEulerAngles() + Vec3(0, 0, 30));
    h.c.LeftArmAimTarget->SetLocalEulerAngles(h.c.LeftArmAimTarget->LocalEulerAngles() + Vec3(0, 0, -30));
    h.rt.Step();
    // A level arm turned up by 30 degrees gains sin(30) = 0.5 in y, so 0.4 leaves some margin.
    EXPECT_GT(armDirection(S::kRightUpperArm).y, rightBefore + 0.4f);
    EXPECT_GT(armDirection(S::kLeftUpperArm).y, leftBefore + 0.4f);
    EXPECT_GT(rightPoint.Position().y, h.At(S::kRightUpperArm).y + 0.5f);
}

TEST(HumanoidTest, FallEndsLyingOnTheBackAndEnemiesIdleAtTheirOwnPace) {
    Humanoid h;
    h.c.Anim->CrossFadeInFixedTime("Fall", 0.1f);
    // Long enough for the 0.1 s fade to finish and the fall to reach its lying pose.
    h.rt.StepSeconds(1.6);
    EXPECT_LT(h.At(S::kHips).y, 0.3f);
    EXPECT_LT(h.At(S::kHead).y, 0.45f);
    EXPECT_LT(h.At(S::kHead).z, h.At(S::kHips).z); // fell backwards

    Humanoid enemy("enemy_animator.json");
    enemy.rt.Step();
    EXPECT_TRUE(enemy.c.Anim->GetCurrentAnimatorStateInfo().IsName("_idle_notInCombat"));
    enemy.c.Anim->CrossFade("_hitReaction_run", 0.1f);
    // Asked without a step in between: the target of a cross-fade has to be known as soon as the
    // fade is requested.
    auto next = enemy.c.Anim->GetNextAnimatorClipInfo(0);
    ASSERT_EQ(next.size(), 1u);
    // The enemy's state name differs from the name of the clip it plays, which is why the clip is
    // checked separately.
    EXPECT_EQ(next[0].Clip->Name, "HitRun");
    EXPECT_FLOAT_EQ(next[0].Clip->Length, 0.5f);
}

} // namespace
