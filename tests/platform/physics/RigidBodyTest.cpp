#include "tests/platform/physics/PhysicsScene.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Physics;
using namespace Platform::Physics::Testing;

TEST(RigidBodyTest, BodiesComeToRestAfterAFall) {
    PhysicsScene s;
    s.Floor();
    RigidBody& box = s.BoxBody("Box", {-4, 3, 0});
    SceneObject& ball = s.Object("Ball", {0, 5, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    RigidBody& ballBody = ball.AddComponent<RigidBody>();
    SceneObject& pill = s.Object("Pill", {4, 4, 0});
    pill.AddComponent<CapsuleCollider>(); // 2 m tall, radius 0.5
    RigidBody& pillBody = pill.AddComponent<RigidBody>();
    pillBody.SetFrozenRotation(kRotationAll); // stands like a character

    s.rt.StepSeconds(5);
    struct Expect {
        RigidBody* body;
        float restY;
    };
    for (Expect e : {Expect{&box, 0.5f}, Expect{&ballBody, 0.5f}, Expect{&pillBody, 1.0f}}) {
        SCOPED_TRACE(e.body->Object().Name());
        EXPECT_NEAR(s.PositionOf(*e.body).y, e.restY, 0.03f);
        EXPECT_LT(glm::length(e.body->Velocity()), 0.05f);
        EXPECT_TRUE(e.body->IsSleeping());
    }
    EXPECT_NEAR(glm::dot(pill.GetTransform().Up(), kUp), 1.0f, 1e-4f);

    // Taking the floor away wakes what rested on it.
    s.rt.GetEngine().Destroy(s.rt.GetEngine().FindObject("Floor")->GetTransform().Object());
    s.rt.StepSeconds(0.5);
    EXPECT_LT(s.PositionOf(box).y, 0.0f);
}

TEST(RigidBodyTest, SwitchingKinematicAndBackKeepsThePose) {
    PhysicsScene s;
    RigidBody& body = s.BoxBody("Box", {0, 10, 0});
    body.SetAngularVelocity({0, 2, 0});
    s.rt.StepSeconds(0.5);
    const Vec3 p = s.PositionOf(body);
    const Quat q = body.GetTransform().Rotation();
    ASSERT_LT(p.y, 9.0f);

    body.SetKinematic(true);
    s.rt.StepSeconds(1);
    EXPECT_NEAR(glm::distance(s.PositionOf(body), p), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(body.Position(), p), 0.0f, 1e-5f);
    EXPECT_GT(std::abs(glm::dot(body.GetTransform().Rotation(), q)), 1.0f - 1e-6f);

    body.SetKinematic(false);
    s.rt.Step(2); // one physics step from rest
    EXPECT_NEAR(glm::distance(s.PositionOf(body), p), 0.0f, 0.01f);
    EXPECT_LT(glm::length(body.Velocity()), 0.25f) << "starts from rest, not with the old fall speed";
    EXPECT_LT(glm::length(body.AngularVelocity()), 1e-4f);
    s.rt.StepSeconds(0.5);
    EXPECT_LT(s.PositionOf(body).y, p.y - 0.5f) << "falls again";
}

TEST(RigidBodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected; // m/s after one 0.02 s step, for 10 units on 2 kg
    };
    for (Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f},
                   Case{ForceMode::Impulse, 5.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
        PhysicsScene s;
        RigidBody& body = s.FloatingBody("Box", {0, 0, 0});
        body.SetMass(2);
        s.rt.Step();
        body.AddForce({10, 0, 0}, c.mode);
        s.rt.Step(2); // the second frame holds one physics step
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f) << int(c.mode);
    }
}

TEST(RigidBodyTest, ExplosionPushesAwayFromItsCentreWithLift) {
    PhysicsScene s;
    RigidBody& east = s.FloatingBody("East", {2, 0, 0});
    RigidBody& northFar = s.FloatingBody("NorthFar", {0, 0, 4});
    RigidBody& west = s.FloatingBody("West", {-2, 0, 0});
    RigidBody& outside = s.FloatingBody("Outside", {0, 0, -9});
    west.SetFrozenRotation(kRotationAll);
    s.rt.Step(2);

    for (RigidBody* b : {&east, &northFar, &west, &outside})
        b->AddExplosionForce(15.0f, {0, 0, 0}, 5.0f, 0.4f, ForceMode::Impulse);
    for (RigidBody* b : {&east, &northFar, &west}) {
        SCOPED_TRACE(b->Object().Name());
        Vec3 away = glm::normalize(s.PositionOf(*b));
        EXPECT_GT(glm::dot(b->Velocity(), away), 0.0f);
        EXPECT_GT(b->Velocity().y, 0.0f) << "lifted";
    }
    EXPECT_GT(glm::length(east.Velocity()), glm::length(northFar.Velocity())) << "falls off with distance";
    EXPECT_NEAR(glm::length(east.Velocity()), glm::length(west.Velocity()), 1e-3f);
    EXPECT_GT(glm::length(east.AngularVelocity()), 0.01f)
        << "pushed at its near face, off the centre of mass";
    EXPECT_EQ(west.AngularVelocity(), Vec3(0.0f)) << "rotation frozen";
    EXPECT_EQ(outside.Velocity(), Vec3(0.0f)) << "beyond the radius";
    s.rt.StepSeconds(0.5);
    EXPECT_GT(s.PositionOf(east).x, 2.1f);
}

TEST(RigidBodyTest, CodeTeleportsADynamicBodyButATurnKeepsItsCourse) {
    PhysicsScene s;
    RigidBody& body = s.FloatingBody("Runner", {0, 0, 0}, {3, 0, 0}, Interpolation::Interpolate);
    // Every step the code turns the runner, as a character controller does.
    float yaw = 0;
    for (int i = 0; i < 60; ++i) {
        yaw += 3;
        body.GetTransform().SetEulerAngles({0, yaw, 0});
        s.rt.Step();
        body.SetVelocity({3, 0, 0});
    }
    EXPECT_NEAR(body.Position().x, 3.0f, 0.07f) << "the turns do not hold the body back";
    EXPECT_NEAR(glm::degrees(glm::angle(body.Rotation())), 180.0f, 0.5f);

    body.GetTransform().SetPosition({0, 5, 0});
    s.rt.Step(2);
    EXPECT_NEAR(body.Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(body.Position().x, 0.06f, 0.02f);
}

TEST(RigidBodyTest, InterpolatedTransformTrailsTheSimulationByTheFrameRemainder) {
    PhysicsScene s;
    RigidBody& body = s.FloatingBody("Glider", {0, 0, 0}, {1, 0, 0}, Interpolation::Interpolate);
    s.rt.Step(4); // 4/60 s: three steps, a third of one left over
    const float simulated = body.Position().x;
    EXPECT_NEAR(simulated, 0.06f, 1e-4f);
    const float alpha = s.rt.GetTime().FixedStepProgress();
    EXPECT_NEAR(s.PositionOf(body).x, simulated - 0.02f * (1.0f - alpha), 1e-4f);
}

TEST(RigidBodyTest, KinematicMovesSweepDynamicBodiesAside) {
    PhysicsScene s;
    s.Floor();
    RigidBody& crate = s.BoxBody("Crate", {0, 0.5f, 0});
    RigidBody& pusher = s.BoxBody("Pusher", {-3, 0.5f, 0});
    pusher.SetKinematic(true);
    for (int i = 0; i < 120; ++i) {
        pusher.MovePosition(pusher.Position() +
                            Vec3(2.5f / 60.0f, 0, 0)); // several moves before a step add up
        s.rt.Step();
    }
    EXPECT_NEAR(s.PositionOf(pusher).x, 2.0f, 0.05f);
    EXPECT_GT(s.PositionOf(crate).x, 2.8f) << "pushed ahead";
    EXPECT_NEAR(s.PositionOf(pusher).y, 0.5f, 1e-4f) << "kinematic bodies ignore gravity";
}

TEST(RigidBodyTest, AStillKinematicBodyLetsWhatRestsOnItSleepAndWakesItWhenMoved) {
    PhysicsScene s;
    s.Floor();
    RigidBody& block = s.BoxBody("Block", {0, 0.5f, 0});
    block.SetKinematic(true);
    RigidBody& crate = s.BoxBody("Crate", {0, 1.6f, 0});
    s.rt.StepSeconds(4);
    EXPECT_NEAR(s.PositionOf(crate).y, 1.5f, 0.03f);
    EXPECT_TRUE(crate.IsSleeping()) << "a block that stands still must not keep it awake";

    for (int i = 0; i < 30; ++i) { // lifted by code: the crate wakes and rides up
        block.GetTransform().SetPosition(block.GetTransform().Position() + Vec3(0, 0.5f / 30.0f, 0));
        s.rt.Step();
    }
    s.rt.Step(2);
    EXPECT_FALSE(crate.IsSleeping());
    EXPECT_NEAR(s.PositionOf(block).y, 1.0f, 1e-4f);
    EXPECT_GT(s.PositionOf(crate).y, 1.95f) << "carried up, not left inside the block";
}

TEST(RigidBodyTest, CollidersComeAndGoWhileTheBodyLives) {
    PhysicsScene s;
    s.Floor();
    RigidBody& body = s.BoxBody("Box", {0, 3, 0});
    s.rt.StepSeconds(0.2);
    // Its only collider gone, the body falls through the floor; a new one lands it again.
    s.rt.GetEngine().Destroy(*body.Object().GetComponent<BoxCollider>());
    s.rt.StepSeconds(1.5);
    ASSERT_LT(s.PositionOf(body).y, -1.0f);
    body.GetTransform().SetPosition({0, 2, 0});
    body.SetVelocity({0, 0, 0});
    auto& sphere = body.Object().AddComponent<SphereCollider>();
    s.rt.StepSeconds(2);
    EXPECT_NEAR(s.PositionOf(body).y, 0.5f, 0.03f);
    // A second collider on a child makes a compound; switching one off rebuilds it.
    SceneObject& top = s.Object("Top", s.PositionOf(body) + Vec3(0, 1, 0), &body.GetTransform());
    top.AddComponent<BoxCollider>();
    s.rt.StepSeconds(0.5);
    EXPECT_EQ(body.Colliders().size(), 2u);
    sphere.SetEnabled(false);
    s.rt.StepSeconds(2);
    EXPECT_EQ(body.Colliders().size(), 1u);
    EXPECT_NEAR(top.GetTransform().Position().y, 0.5f, 0.05f) << "rests on the child's box now";
}

TEST(RigidBodyTest, CollidersGoToTheNearestBodyAsBodiesComeGoAndThingsMove) {
    PhysicsScene s;
    RigidBody& outer = s.BoxBody("Outer", {0, 5, 0});
    SceneObject& arm = s.Object("Arm", {1, 5, 0}, &outer.GetTransform());
    arm.AddComponent<BoxCollider>();
    s.rt.Step(2);
    EXPECT_EQ(outer.Colliders().size(), 2u);
    RigidBody& inner = arm.AddComponent<RigidBody>(); // a nearer body below takes the arm
    s.rt.Step(2);
    EXPECT_EQ(outer.Colliders().size(), 1u);
    EXPECT_EQ(inner.Colliders().size(), 1u);
    inner.SetEnabled(false); // and hands it back when it goes
    s.rt.Step(2);
    EXPECT_EQ(outer.Colliders().size(), 2u);
    arm.GetTransform().SetParent(nullptr); // moved out: static
    s.rt.Step(2);
    EXPECT_EQ(outer.Colliders().size(), 1u);
    arm.GetTransform().SetParent(&outer.GetTransform()); // and back
    s.rt.Step(2);
    EXPECT_EQ(outer.Colliders().size(), 2u);
}

TEST(RigidBodyTest, AWaitingTriggerBecomesABodyWhenTouched) {
    PhysicsScene s;
    s.Floor();
    BoxCollider& crate = s.Box("Crate", {0, 2, 0}, Vec3(1));
    crate.SetTrigger(true);
    RigidBody& crateBody = crate.Object().AddComponent<RigidBody>();
    crateBody.SetKinematic(true);
    int entries = 0;
    crate.TriggerEntered().Subscribe([&](const Physics::TriggerContact&) {
        if (entries++ > 0) return;
        crate.SetTrigger(false);
        crate.Object().SetLayer(13);
        crateBody.SetKinematic(false);
    });
    RigidBody& ball = s.Box("Ball", {0.3f, 5, 0}, Vec3(0.5f)).Object().AddComponent<RigidBody>();
    s.rt.StepSeconds(4);
    EXPECT_EQ(entries, 1);
    EXPECT_NEAR(s.PositionOf(crateBody).y, 0.5f, 0.05f) << "fell once it turned solid";
    const Vec3 apart = glm::abs(s.PositionOf(ball) - s.PositionOf(crateBody));
    EXPECT_GT(std::max({apart.x, apart.y, apart.z}), 0.7f) << "solid now: the two are pushed apart";
}

TEST(RigidBodyTest, ANestedBodyMovedByItsBlendedParentIsBlendedTooAndNotTeleported) {
    // Both fall freely side by side; the child rides in the parent's hierarchy, as ragdoll limbs do.
    // Frames of half a physics step make every other frame a blended one.
    PhysicsScene s;
    RigidBody& parent = s.BoxBody("Parent", {0, 20, 0});
    parent.SetInterpolation(Interpolation::Interpolate);
    SceneObject& childObject = s.Object("Child", {3, 20, 0}, &parent.GetTransform());
    childObject.AddComponent<BoxCollider>();
    RigidBody& child = childObject.AddComponent<RigidBody>();
    child.SetInterpolation(Interpolation::Interpolate);
    s.rt.Step(2, 0.01f);
    float last = s.PositionOf(child).y;
    for (int frame = 0; frame < 100; ++frame) {
        s.rt.Step(1, 0.01f);
        const float y = s.PositionOf(child).y;
        EXPECT_LT(y, last) << "frame " << frame; // moves every frame, blended between the steps
        last = y;
        EXPECT_NEAR(y, s.PositionOf(parent).y, 1e-3f) << "frame " << frame; // never left behind
    }
}

TEST(RigidBodyTest, PairsThatCanNeverRespondAreNotMadeAndParkedBodiesAreOutOfTheWorld) {
    PhysicsScene s;
    s.Floor();
    auto& world = PhysicsWorld::Of(s.rt.GetEngine()).BulletWorld();
    RigidBody& kinematic = s.BoxBody("Kinematic", {0, 0.4f, 0});
    kinematic.SetKinematic(true);
    RigidBody& other = s.BoxBody("Other", {0.3f, 0.4f, 0});
    other.SetKinematic(true);
    s.rt.Step(2);
    EXPECT_EQ(world.getPairCache()->getNumOverlappingPairs(), 0); // floor, two kinematic boxes

    RigidBody& parked = s.BoxBody("Parked", {5, 3, 0});
    parked.SetOutOfWorldWhileKinematic(true);
    parked.SetKinematic(true);
    s.rt.Step(2);
    EXPECT_FALSE(PhysicsWorld::Of(s.rt.GetEngine()).Raycast({5, 10, 0}, {0, -1, 0}, 6.0f));
    parked.GetTransform().SetPosition({5, 2, 0}); // moved while away: joins where it stands now
    parked.SetKinematic(false);
    s.rt.Step();
    EXPECT_TRUE(PhysicsWorld::Of(s.rt.GetEngine()).Raycast({5, 10, 0}, {0, -1, 0}, 9.0f));
    EXPECT_NEAR(s.PositionOf(parked).y, 2.0f, 0.05f);
    s.rt.StepSeconds(2);
    EXPECT_NEAR(s.PositionOf(parked).y, 0.5f, 0.05f); // fell and rests on the floor
}
