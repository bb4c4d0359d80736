#include "platform/animation/Animator.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/RigBuilder.h"
#include "platform/math/MathFunctions.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Animation;
using Platform::Testing::TestRuntime;

namespace {

// A character whose "Head" bone looks along +Z, an aim rig with one multi-aim constraint on the
// head, and a target. With `animated`, an animator holds the head at a fixed yaw of 20 degrees.
struct AimSetup {
    TestRuntime rt;
    SceneObject& root = rt.Create("Character");
    SceneObject& head = rt.Create("Head", &root.GetTransform());
    SceneObject& rigObject = rt.Create("AimRig", &root.GetTransform());
    SceneObject& constraintObject = rt.Create("HeadAim", &rigObject.GetTransform());
    SceneObject& target = rt.Create("Target");
    Rig* rig = nullptr;
    MultiAimConstraint* aim = nullptr;
    Animator* animator = nullptr;

    explicit AimSetup(bool animated = false) {
        head.GetTransform().SetLocalPosition({0, 1.7f, 0});
        target.GetTransform().SetPosition({5, 1.7f, 0}); // 90 degrees to the right
        if (animated) {
            auto controller = std::make_shared<AnimatorController>();
            auto clip = std::make_shared<AnimationClip>("Look", 1.0f);
            clip->AddRotationEuler("Head", 0.0f, {0, 20, 0});
            controller->AddState("Look", clip);
            animator = &root.AddComponent<Animator>();
            animator->SetController(controller);
        }
        aim = &constraintObject.AddComponent<MultiAimConstraint>();
        aim->ConstrainedObject = Ref<SceneObject>(head);
        aim->AddSource(target);
        rig = &rigObject.AddComponent<Rig>();
        root.AddComponent<RigBuilder>().AddLayer(*rig);
        root.GetComponent<RigBuilder>()->Build();
    }
    // Yaw of the head's forward in the world, degrees.
    float HeadYaw() const {
        Vec3 f = head.GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST(RigTest, AimConstraintBlendsByTheProductOfRigAndConstraintWeights) {
    struct Case {
        bool animated;
        float rigWeight, constraintWeight, expectedYaw;
    };
    const Case cases[] = {
        {false, 1.0f, 0.0f, 0.0f},  {false, 1.0f, 0.5f, 45.0f}, {false, 1.0f, 1.0f, 90.0f},
        {false, 0.5f, 1.0f, 45.0f}, {false, 0.0f, 1.0f, 0.0f},  {false, 2.0f, 1.0f, 90.0f}, // clamped
        {true, 1.0f, 0.0f, 20.0f},  {true, 1.0f, 0.5f, 55.0f},  {true, 1.0f, 1.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "animated " << c.animated << ", rig " << c.rigWeight
                                        << ", constraint " << c.constraintWeight);
        AimSetup s(c.animated);
        s.rig->Weight = c.rigWeight;
        s.aim->Weight = c.constraintWeight;
        // Several frames: the blend is against the animated (or rest) pose each frame, so it holds.
        for (int frame = 0; frame < 5; ++frame) {
            s.rt.Step();
            EXPECT_NEAR(s.HeadYaw(), c.expectedYaw, 0.05f) << "frame " << frame;
        }
    }
}

TEST(RigTest, SourcesAreWeightedAndLimitsOffsetsAndAxesApply) {
    {
        AimSetup s; // a second target straight ahead with three times the weight: 22.5 degrees
        SceneObject& ahead = s.rt.Create("Ahead");
        ahead.GetTransform().SetPosition({0, 1.7f, 5});
        s.aim->AddSource(ahead, 1.0f);
        s.rt.Step();
        EXPECT_NEAR(s.HeadYaw(), 45.0f, 0.05f);
        s.aim->Sources[1].Weight = 3.0f;
        s.rt.Step();
        float expected = glm::degrees(std::atan2(1.0f, 3.0f));
        EXPECT_NEAR(s.HeadYaw(), expected, 0.05f);
        s.aim->Sources[0].Target.Reset(); // a missing target drops out
        s.rt.Step();
        EXPECT_NEAR(s.HeadYaw(), 0.0f, 0.05f);
    }
    {
        AimSetup s;
        s.aim->MaxAngle = 30.0f;
        s.rt.Step();
        EXPECT_NEAR(s.HeadYaw(), 30.0f, 0.05f);
    }
    {
        AimSetup s; // a target up and to the right; yaw only keeps the head level
        s.target.GetTransform().SetPosition({5, 6.7f, 0});
        s.aim->ConstrainX = s.aim->ConstrainZ = false;
        s.rt.Step();
        Vec3 f = s.head.GetTransform().Forward();
        EXPECT_NEAR(f.y, 0.0f, 1e-4f);
        EXPECT_NEAR(s.HeadYaw(), 90.0f, 0.05f);
        s.aim->ConstrainX = s.aim->ConstrainZ = true;
        s.rt.Step();
        EXPECT_NEAR(s.head.GetTransform().Forward().y, std::sqrt(0.5f), 1e-3f);
    }
    {
        AimSetup s; // the head's +X axis is the aim axis; an offset turns it further
        s.aim->AimAxis = kRight;
        s.target.GetTransform().SetPosition({0, 1.7f, 5});
        s.rt.Step();
        EXPECT_NEAR(glm::dot(s.head.GetTransform().Right(), kForward), 1.0f, 1e-4f);
        s.aim->Offset = {0, 90, 0};
        s.rt.Step();
        EXPECT_NEAR(glm::dot(s.head.GetTransform().Right(), kForward), 0.0f, 1e-4f);
    }
}

TEST(RigTest, AnAnimatorPosingEveryFewFramesKeepsItsRigsResultBetweenPoses) {
    // Run over a pose left as it was, a half-weight aim would creep on towards its target.
    AimSetup s(true);
    s.aim->Weight = 0.5f;
    s.rt.Step(); // posed once
    s.animator->SetPoseInterval(3);
    for (int frame = 0; frame < 7; ++frame) {
        s.rt.Step();
        EXPECT_NEAR(s.HeadYaw(), 55.0f, 0.05f) << "frame " << frame;
    }
}

TEST(RigTest, RigsRunAfterTheAnimatorAndStopWithIt) {
    AimSetup s(true);
    struct Probe : Behaviour {
        AimSetup* Setup = nullptr;
        float Seen = 0.0f;
        void OnLateTick() override { Seen = Setup->HeadYaw(); }
    };
    auto& probe = s.rt.Create("Probe").AddComponent<Probe>();
    probe.Setup = &s;
    s.rt.Step();
    EXPECT_NEAR(probe.Seen, 90.0f, 0.05f); // the late tick sees the constrained pose

    // A ragdoll disables the animator: the rigs leave the bones to the physics.
    s.animator->SetEnabled(false);
    s.head.GetTransform().SetLocalRotation(kIdentityRotation);
    s.rt.Step(3);
    EXPECT_NEAR(s.HeadYaw(), 0.0f, 0.05f);

    // Inactive layers and disabled constraints are skipped.
    s.animator->SetEnabled(true);
    s.root.GetComponent<RigBuilder>()->Layers[0].Active = false;
    s.rt.Step();
    EXPECT_NEAR(s.HeadYaw(), 20.0f, 0.05f);
    s.root.GetComponent<RigBuilder>()->Layers[0].Active = true;
    s.aim->SetEnabled(false);
    s.rt.Step();
    EXPECT_NEAR(s.HeadYaw(), 20.0f, 0.05f);
}

} // namespace
