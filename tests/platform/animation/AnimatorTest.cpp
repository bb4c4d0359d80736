/*
 * Checks the Animator by giving one bone clips of known yaw and reading the bone's angle back
 * after a counted number of frames. A test picks a state with Play or a cross-fade, steps the
 * runtime at 60 frames a second and compares the yaw with the value worked out from the elapsed
 * time. Since the sweeps turn 90 degrees in 1 s, a frame at normal speed is worth 1.5 degrees, and
 * an error in timing shows as an error in angle. Each character owns its runtime, so two can be
 * stepped side by side without sharing a clock.
 */
#include "platform/animation/Animator.h"
#include "platform/animation/AnimationSystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform;
using namespace Platform::Animation;
using Platform::Testing::TestRuntime;

namespace {

// The yaw of a bone's local rotation, degrees (about +Y, from +Z towards +X).
float Yaw(const Transform& t) {
    // Turning forward by an angle a about +Y gives (sin a, 0, cos a), so atan2(x, z) returns a: at
    // 90 degrees the vector is (1, 0, 0). Results lie between -180 and 180.
    Vec3 f = t.LocalRotation() * kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

// Two keys, at the start and the end, turn the bone evenly: from 0 to 90 over 1 s it stands at 45
// after half a second. Equal angles give a constant pose, which makes the share of a clip in a
// blend easy to read.
std::shared_ptr<AnimationClip> YawClip(const char* name, float length, float fromDegrees, float toDegrees) {
    auto clip = std::make_shared<AnimationClip>(name, length);
    clip->AddRotationEuler("Arm", 0.0f, {0, fromDegrees, 0});
    clip->AddRotationEuler("Arm", length, {0, toDegrees, 0});
    return clip;
}

// A character with one animated bone, "Root/Arm", and an animator with states of constant yaw or a
// yaw sweep.
struct Character {
    // The runtime has to come first: the objects below are created in it while the members are
    // initialised in order.
    TestRuntime rt;
    SceneObject& root = rt.Create("Root");
    SceneObject& arm = rt.Create("Arm", &root.GetTransform());
    Animator& animator = root.AddComponent<Animator>();
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();

    Character() {
        controller->AddFloat("speed", 1.0f);
        // The first state added is the one that plays when no Play has been called. The clip
        // lengths differ on purpose of the checks: 2 s and 0.8 s tell a normalised duration or a
        // reported length of one clip from that of another.
        controller->AddState("Zero", YawClip("ZeroClip", 2.0f, 0, 0));
        controller->AddState("Ninety", YawClip("NinetyClip", 0.8f, 90, 90));
        controller->AddState("Sweep", YawClip("SweepClip", 1.0f, 0, 90), true, 1.0f, "speed");
        // The same sweep as above without looping, for what happens at the ends of the clip.
        controller->AddState("SweepOnce", YawClip("SweepOnceClip", 1.0f, 0, 90), false, 1.0f, "speed");
        controller->AddState("Back", YawClip("BackClip", 1.0f, -60, -60));
        animator.SetController(controller);
    }
    float ArmYaw() const { return Yaw(arm.GetTransform()); }
};

TEST(AnimatorTest, CrossFadeWeightsFollowTimeInBothDurationModes) {
    struct Case {
        const char* name;
        bool fixed;
        float duration;
        float currentSpeed; // the "speed" parameter, which scales Sweep
        const char* from;
        // For a normalised duration this is the share times the source clip's length, divided by
        // its speed: 0.25 * 2 / 1 = 0.5 s, and 0.5 * 1 / 2 = 0.25 s. A fixed duration is taken as
        // it is.
        float expectedSeconds;
    };
    const Case cases[] = {
        {"fixed 0.5 s", true, 0.5f, 1.0f, "Zero", 0.5f},
        {"normalised 0.25 of a 2 s clip", false, 0.25f, 1.0f, "Zero", 0.5f},
        {"normalised 0.5 of a 1 s clip at double speed", false, 0.5f, 2.0f, "Sweep", 0.25f},
        {"fixed time ignores the source's speed", true, 0.25f, 2.0f, "Sweep", 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character ch;
        ch.animator.SetFloat("speed", c.currentSpeed);
        ch.animator.Play(c.from, 0, 0.0f);
        // One frame writes the source's pose to the bone, so the yaw read below as the start of
        // the blend is valid.
        ch.rt.Step();
        if (c.fixed)
            ch.animator.CrossFadeInFixedTime("Ninety", c.duration);
        else
            ch.animator.CrossFade("Ninety", c.duration);
        // 0.5 s are 30 frames and 0.25 s are 15. Rounding keeps a product just under a whole
        // number from losing a frame.
        const int frames = int(std::lround(c.expectedSeconds * 60.0f));
        // The transition counts as begun by the call itself, before the next step.
        ASSERT_TRUE(ch.animator.IsInTransition(0));
        float fromYaw = ch.ArmYaw();
        // Stops one frame short, because the last frame completes the fade and has no next clip to
        // report.
        for (int f = 1; f < frames; ++f) {
            ch.rt.Step();
            // After frame 15 of 30 both the progress and the entered clip's weight are 0.5, and
            // the clip being left has the other 0.5.
            float w = f / float(frames);
            ASSERT_TRUE(ch.animator.IsInTransition(0)) << "frame " << f;
            EXPECT_NEAR(ch.animator.GetAnimatorTransitionInfo().NormalizedTime, w, 1e-3f);
            auto next = ch.animator.GetNextAnimatorClipInfo(0);
            ASSERT_EQ(next.size(), 1u);
            EXPECT_NEAR(next[0].Weight, w, 1e-3f);
            EXPECT_NEAR(ch.animator.GetCurrentAnimatorClipInfo(0)[0].Weight, 1.0f - w, 1e-3f);
            // The Sweep source keeps moving while it fades out; the blend is linear between the two.
            if (std::string(c.from) == "Zero") {
                EXPECT_NEAR(ch.ArmYaw(), fromYaw + (90.0f - fromYaw) * w, 0.2f);
            }
        }
        ch.rt.Step();
        EXPECT_FALSE(ch.animator.IsInTransition(0));
        EXPECT_TRUE(ch.animator.GetNextAnimatorClipInfo(0).empty());
        EXPECT_TRUE(ch.animator.GetCurrentAnimatorStateInfo(0).IsName("Ninety"));
        EXPECT_NEAR(ch.ArmYaw(), 90.0f, 1e-3f);
    }
}

TEST(AnimatorTest, ReportsTheClipOfTheStateBeingEntered) {
    Character ch;
    ch.rt.Step();
    EXPECT_TRUE(ch.animator.GetNextAnimatorClipInfo(0).empty());
    EXPECT_EQ(ch.animator.GetCurrentAnimatorClipInfo(0)[0].Clip->Name, "ZeroClip");
    // The state is named by its hash here, by its string in the test above; both forms are
    // accepted. The fade takes 12 frames, so three steps leave it under way.
    ch.animator.CrossFadeInFixedTime(Animator::StringToHash("Ninety"), 0.2f);
    ch.rt.Step(3);
    auto next = ch.animator.GetNextAnimatorClipInfo(0);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Clip->Name, "NinetyClip");
    EXPECT_FLOAT_EQ(next[0].Clip->Length, 0.8f);
    EXPECT_TRUE(ch.animator.GetNextAnimatorStateInfo(0).IsName("Ninety"));
    EXPECT_FLOAT_EQ(ch.animator.GetNextAnimatorStateInfo(0).Length, 0.8f);
    // The state being left stays the current one while the fade runs.
    EXPECT_EQ(ch.animator.GetCurrentAnimatorClipInfo(0)[0].Clip->Name, "ZeroClip");
}

TEST(AnimatorTest, NegativeSpeedPlaysBackwards) {
    Character ch;
    ch.animator.SetFloat(Animator::StringToHash("speed"), -1.0f);
    // The arguments after the name are the layer and the normalised start time, here the middle of
    // the sweep.
    ch.animator.Play("Sweep", 0, 0.5f);
    // 0.5 - 0.25 = 0.25 of the clip, which is 22.5 degrees.
    ch.rt.Step(15); // a quarter second back from the middle
    EXPECT_NEAR(ch.ArmYaw(), 22.5f, 0.1f);
    EXPECT_NEAR(ch.animator.GetCurrentAnimatorStateInfo().NormalizedTime, 0.25f, 1e-3f);
    EXPECT_LT(ch.animator.GetCurrentAnimatorStateInfo().Speed, 0.0f);
    // 0.25 - 0.5 = -0.25 wraps to 0.75, or 67.5 degrees.
    ch.rt.Step(30); // past the start: a looping state wraps round to its end
    EXPECT_NEAR(ch.ArmYaw(), 67.5f, 0.1f);

    // A state that does not loop stops at its start.
    ch.animator.Play("SweepOnce", 0, 0.5f);
    // A full second back from the middle, twice what it takes to reach the start, so a wrap would
    // show.
    ch.rt.Step(60);
    EXPECT_NEAR(ch.ArmYaw(), 0.0f, 1e-3f);

    // Speed 0 holds the pose.
    ch.animator.SetFloat("speed", 0.0f);
    ch.animator.Play("Sweep", 0, 0.5f);
    ch.rt.Step(20);
    EXPECT_NEAR(ch.ArmYaw(), 45.0f, 1e-3f);
}

TEST(AnimatorTest, PlayJumpsAndKeepsTheTimeOfTheSameState) {
    Character ch;
    ch.animator.Play("Sweep");
    ch.rt.Step(30);
    EXPECT_NEAR(ch.ArmYaw(), 45.0f, 0.1f);
    ch.animator.Play("Sweep"); // same state, no time given: keeps playing
    // 36 frames in all make 0.6 of the sweep, 54 degrees. Had the call restarted the state, the
    // yaw would be 9.
    ch.rt.Step(6);
    EXPECT_NEAR(ch.ArmYaw(), 54.0f, 0.1f);
    ch.animator.Play("Sweep", 0, 0.0f); // from its beginning
    ch.rt.Step(6);
    EXPECT_NEAR(ch.ArmYaw(), 9.0f, 0.1f);
    // A fade of 60 frames, still running when Play cuts it off two frames later.
    ch.animator.CrossFadeInFixedTime("Ninety", 1.0f);
    ch.rt.Step(2);
    ch.animator.Play("Zero"); // ends the cross-fade at once
    EXPECT_FALSE(ch.animator.IsInTransition(0));
    ch.rt.Step();
    EXPECT_NEAR(ch.ArmYaw(), 0.0f, 1e-3f);
}

TEST(AnimatorTest, CrossFadesThatInterruptOrRestartBlendWithoutAJump) {
    Character ch;
    ch.animator.Play("Zero");
    ch.rt.Step();
    float previous = ch.ArmYaw();
    float largestStep = 0.0f;
    // Steps and keeps the largest change of yaw in a single frame. previous lives outside the
    // lambda, so a jump caused by a CrossFade call between two batches is measured too.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            ch.rt.Step();
            largestStep = std::max(largestStep, std::abs(ch.ArmYaw() - previous));
            previous = ch.ArmYaw();
        }
    };
    ch.animator.CrossFadeInFixedTime("Ninety", 0.5f);
    step(15); // half way: yaw 45
    EXPECT_NEAR(ch.ArmYaw(), 45.0f, 0.5f);
    ch.animator.CrossFadeInFixedTime("Back", 0.5f); // from the blended pose to -60
    // Half way from 45 to -60 is -7.5.
    step(15);
    EXPECT_NEAR(ch.ArmYaw(), (45.0f - 60.0f) / 2.0f, 0.5f);
    ch.animator.CrossFadeInFixedTime("Back", 0.5f); // restart the state being entered
    // 40 frames outlast the restarted fade of 30, so the pose is purely that of Back.
    step(40);
    EXPECT_NEAR(ch.ArmYaw(), -60.0f, 1e-3f);
    // Fading to the state that is already current still opens a transition, one of 15 frames, and
    // both ends of it have the same yaw.
    ch.animator.CrossFadeInFixedTime("Back", 0.25f); // and the state already playing
    EXPECT_TRUE(ch.animator.IsInTransition(0));
    step(20);
    EXPECT_FALSE(ch.animator.IsInTransition(0));
    // Each frame moved at most 105 degrees over 30 frames' worth of blending.
    EXPECT_LT(largestStep, 4.0f);
}

// Records, in the late tick, the bone's yaw, then overrides it.
struct LateOverride : Behaviour {
    // Must be set before the first step, since the late tick reads through it unconditionally.
    Transform* Bone = nullptr;
    float SeenYaw = 0.0f;
    bool Override = false;
    void OnLateTick() override {
        // Read before the override is written, so this is the yaw the animator left, not the 10
        // degrees set below.
        SeenYaw = Yaw(*Bone);
        if (Override) Bone->SetLocalRotation(Quat(glm::radians(Vec3(0, 10, 0))));
    }
};

TEST(AnimatorTest, RunsBeforeTheLateTickOnGameTimeAndADisabledAnimatorLeavesBonesAlone) {
    Character ch;
    auto& late = ch.rt.Create("Late").AddComponent<LateOverride>();
    late.Bone = &ch.arm.GetTransform();
    ch.animator.Play("Sweep", 0, 0.0f);
    ch.rt.Step(30);
    // The pose of the frame before would read 43.5, outside the tolerance.
    EXPECT_NEAR(late.SeenYaw, 45.0f, 0.1f); // this frame's pose
    ch.rt.SetTimeScale(0.5f);
    ch.rt.Step(30); // half a second of real time is a quarter of game time
    // 0.5 + 0.25 = 0.75 of the sweep. On real time it would have run a full turn of the loop
    // instead.
    EXPECT_NEAR(ch.ArmYaw(), 67.5f, 0.1f);
    ch.rt.SetTimeScale(1.0f);

    late.Override = true;
    ch.rt.Step();
    EXPECT_NEAR(ch.ArmYaw(), 10.0f, 1e-3f); // the late tick has the last word

    late.Override = false;
    ch.animator.SetEnabled(false);
    // A yaw that the sweep does not contain, so any write by the disabled animator would show.
    ch.arm.GetTransform().SetLocalRotation(Quat(glm::radians(Vec3(0, -30, 0))));
    ch.rt.Step(10);
    EXPECT_NEAR(ch.ArmYaw(), -30.0f, 1e-3f);
    EXPECT_EQ(AnimationSystem::Of(ch.rt.GetEngine()).AnimatorCount(), 0u);
    ch.animator.SetEnabled(true);
    ch.rt.Step();
    // A restart from the beginning would give about 1.5 degrees.
    EXPECT_GT(ch.ArmYaw(), 60.0f); // picks up where it stopped
}

TEST(AnimatorTest, APoseIntervalWritesTheExactPoseOfItsTimeEveryFewFrames) {
    Character ch;
    ch.animator.Play("Sweep", 0, 0.0f); // 0 to 90 degrees over 1 s
    // From here the pose is written on one frame in three while the state's time keeps advancing.
    ch.animator.SetPoseInterval(3);
    int posed = 0;
    float last = ch.ArmYaw();
    for (int f = 1; f <= 12; ++f) {
        ch.rt.Step();
        const float t = ch.animator.GetCurrentAnimatorStateInfo().NormalizedTime;
        EXPECT_NEAR(t, f / 60.0f, 1e-4f) << "frame " << f; // the clock runs every frame
        if (ch.animator.PosedLastUpdate()) {
            ++posed;
            EXPECT_NEAR(ch.ArmYaw(), 90.0f * t, 0.05f) << "frame " << f;
        } else {
            // Between poses the bone must not be touched at all, so it is compared with the frame
            // before, not with the clip.
            EXPECT_FLOAT_EQ(ch.ArmYaw(), last) << "frame " << f;
        }
        last = ch.ArmYaw();
    }
    // 12 frames at an interval of 3.
    EXPECT_EQ(posed, 4);
    ch.animator.SetPoseInterval(1); // seen again: posed at once
    ch.rt.Step();
    EXPECT_TRUE(ch.animator.PosedLastUpdate());
    // Frame 13 stands at 19.5 degrees: the time of the skipped frames is not lost.
    EXPECT_NEAR(ch.ArmYaw(), 90.0f * 13.0f / 60.0f, 0.05f);
}

TEST(AnimatorTest, PosesWrittenEveryFewFramesAreThoseWrittenEveryFrame) {
    // The two are driven alike and differ only in the interval, so the one posed each frame serves
    // as the reference for the other.
    Character every, few;
    few.animator.SetPoseInterval(4);
    for (Character* c : {&every, &few})
        c->animator.Play("Sweep", 0, 0.0f);
    int compared = 0;
    for (int f = 1; f <= 40; ++f) {
        for (Character* c : {&every, &few}) {
            if (f == 10) c->animator.CrossFadeInFixedTime("Ninety", 0.5f);
            // Nine of the first fade's 30 frames have passed by now. The blend has to start from
            // the pose of this moment, not from the older one last written to few's bone.
            if (f == 19) c->animator.CrossFadeInFixedTime("Sweep", 0.3f); // interrupts, between poses
            c->rt.Step();
        }
        if (!few.animator.PosedLastUpdate()) continue;
        ++compared;
        EXPECT_NEAR(few.ArmYaw(), every.ArmYaw(), 0.01f) << "frame " << f;
    }
    // 40 frames at an interval of 4. Without this count a run that never posed would pass with
    // nothing compared.
    EXPECT_EQ(compared, 10);
}

TEST(AnimatorTest, BadCallsAreReportedAndChangeNothing) {
    Character ch;
    // Drops earlier messages, so the counts below belong to the calls made here.
    ch.rt.ClearLog();
    // The one valid call. The three after it fail on the state's name, the layer and the state's
    // id, and must leave Sweep playing.
    ch.animator.Play("Sweep", 0, 0.0f);
    ch.animator.CrossFade("Missing", 0.1f);
    ch.animator.CrossFadeInFixedTime("Ninety", 0.1f, 1);
    ch.animator.Play(Animator::StringToHash("AlsoMissing"));
    EXPECT_EQ(ch.rt.Errors("no state \"Missing\""), 1u);
    EXPECT_EQ(ch.rt.Errors("layer 1 does not exist"), 1u);
    EXPECT_EQ(ch.rt.Errors("no state with id"), 1u);
    EXPECT_FALSE(ch.animator.IsInTransition(0));
    EXPECT_TRUE(ch.animator.GetCurrentAnimatorStateInfo().IsName("Sweep"));

    for (int i = 0; i < 3; ++i)
        ch.animator.SetFloat("sped", 2.0f);
    EXPECT_EQ(ch.rt.Warnings("no float parameter \"sped\""), 1u); // once, not every frame
    // The real parameter keeps its default of 1.
    EXPECT_FLOAT_EQ(ch.animator.GetFloat("speed"), 1.0f);

    // A clip naming a bone that is not there is reported when binding; the rest still plays.
    auto controller = std::make_shared<AnimatorController>();
    auto clip = YawClip("Partial", 1.0f, 30, 30);
    clip->AddRotationEuler("Tail", 0.0f, {0, 0, 0});
    controller->AddState("Partial", clip);
    ch.animator.SetController(controller);
    // The warning comes from setting the controller, before a frame is stepped.
    EXPECT_EQ(ch.rt.Warnings("bone \"Tail\""), 1u);
    ch.rt.Step();
    EXPECT_NEAR(ch.ArmYaw(), 30.0f, 1e-3f);

    // Without a controller nothing happens but a message.
    Animator& bare = ch.rt.Create("Bare").AddComponent<Animator>();
    bare.Play("Idle");
    EXPECT_EQ(ch.rt.Errors("has no controller"), 1u);
    // Stepping an animator that has no controller must be harmless too.
    ch.rt.Step();
}

TEST(AnimatorTest, RootPositionKeysMoveTheBoneAndOtherStatesRestoreIt) {
    Character ch;
    auto controller = std::make_shared<AnimatorController>();
    auto bob = std::make_shared<AnimationClip>("Bob", 1.0f);
    bob->AddPosition("Arm", 0.0f, {0, 1, 0});
    bob->AddPosition("Arm", 1.0f, {0, 2, 0});
    controller->AddState("Bob", bob);
    controller->AddState("Still", YawClip("StillClip", 1.0f, 0, 0));
    // An offset on x, which the Bob keys set to 0, so both x and y have to be restored.
    ch.arm.GetTransform().SetLocalPosition({0.5f, 0, 0});
    ch.animator.SetController(controller);
    ch.animator.Play("Bob", 0, 0.0f);
    // Half way between the keys at y = 1 and y = 2.
    ch.rt.Step(30);
    EXPECT_NEAR(ch.arm.GetTransform().LocalPosition().y, 1.5f, 1e-3f);
    // The Still clip has rotation keys alone. Without a restore the bone would stay where Bob left
    // it.
    ch.animator.Play("Still");
    ch.rt.Step();
    EXPECT_NEAR(glm::distance(ch.arm.GetTransform().LocalPosition(), Vec3(0.5f, 0, 0)), 0.0f, 1e-5f);
}

} // namespace
