#include "platform/animation/Ragdoll.h"
#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidClips.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/TestRuntime.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <map>

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Characters;
using Platform::Testing::TestRuntime;
using S = HumanoidSkeleton;

namespace {

// Moves its object forward at a constant speed in the tick.
struct Mover : Behaviour {
    float Speed = 0.0f;
    void OnTick() override { GetTransform().Translate({0.0f, 0.0f, Speed * GameTime().DeltaTime()}); }
};

// How many joints the world holds while it steps (after the ragdolls placed theirs).
struct JointProbe final : EngineSystem {
    Engine& engine;
    int joints = -1;
    explicit JointProbe(Engine& e) : engine(e) { engine.AddSystem(this, 150000); }
    ~JointProbe() override { engine.RemoveSystem(this); }
    void OnPhysicsStep(float) override {
        joints = Physics::PhysicsWorld::Of(engine).BulletWorld().getNumConstraints();
    }
};

// The humanoid with its ragdoll on a floor, with the project's physics layers.
struct RagdollScene {
    TestRuntime rt;
    Physics::PhysicsWorld& world = Physics::PhysicsWorld::Of(rt.GetEngine());
    ClipLibrary clips = HumanoidClips::MakeLibrary();
    HumanoidCharacter c;

    RagdollScene() {
        EXPECT_TRUE(world.LoadSettings(std::string(KETCH_SOURCE_DIR) + "/content/project/physics.json"));
        SceneObject& floor = rt.Create("Floor");
        floor.SetLayer(world.NameToLayer("Ground"));
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Physics::BoxCollider>().SetSize({40, 1, 40});
        HumanoidOptions options;
        options.Controller = HumanoidClips::PlayerController(clips);
        c = HumanoidBuilder::Build(rt.GetEngine(), options);
    }
    Vec3 At(std::string_view bone) const { return c.Bone(bone)->Position(); }
    std::map<std::string_view, Vec3> Pose() const {
        std::map<std::string_view, Vec3> pose;
        for (const HumanoidBone& b : S::Bones())
            pose[b.Name] = At(b.Name);
        return pose;
    }
    float Settling() const { // the fastest body's speed
        float fastest = 0.0f;
        for (auto& body : c.Ragdoll->Bodies)
            fastest = std::max(fastest, glm::length(body->Velocity()));
        return fastest;
    }
    // The bend of a hinge bone relative to its parent bone about X, degrees (positive: a knee
    // bending backwards).
    float Bend(std::string_view bone) const {
        const Transform& b = *c.Bone(bone);
        Quat rel = glm::inverse(b.Parent()->Rotation()) * b.Rotation();
        if (rel.w < 0.0f) rel = -rel;
        return glm::degrees(2.0f * std::atan2(rel.x, rel.w));
    }
};

TEST(RagdollTest, SwitchingOnKeepsThePoseAndTheBodySettlesOnTheGround) {
    RagdollScene s;
    s.c.Ragdoll->InheritVelocity = false;
    s.c.Anim->Play("Run", 0, 0.3f);
    s.rt.Step(20);
    for (auto& body : s.c.Ragdoll->Bodies)
        EXPECT_TRUE(body->IsKinematic()); // following the animation while off
    const auto before = s.Pose();
    s.c.Ragdoll->SetRagdollActive(true);
    EXPECT_FALSE(s.c.Anim->Enabled());
    s.rt.Step();
    for (auto& [bone, position] : s.Pose())
        EXPECT_LT(glm::distance(position, before.at(bone)), 0.01f) << bone << " jumped at the switch";

    s.rt.StepSeconds(6.0);
    EXPECT_LT(s.Settling(), 0.05f);
    for (auto& body : s.c.Ragdoll->Bodies) // at rest for good, costing nothing
        EXPECT_TRUE(body->IsSleeping()) << body->Object().Name();
    EXPECT_LT(s.At(S::kHips).y, 0.35f);
    EXPECT_LT(s.At(S::kHead).y, 0.45f);
    for (auto& [bone, position] : s.Pose()) {
        EXPECT_GT(position.y, 0.0f) << bone << " sank into the floor";
        if (const HumanoidBone* b = S::Find(bone); b && !b->Parent.empty() && b->Offset != Vec3(0.0f)) {
            // The joints hold: every bone still sits at its place on its parent.
            float length = glm::distance(position, s.At(b->Parent));
            EXPECT_NEAR(length, glm::length(b->Offset), 0.03f) << bone << " came apart";
        }
    }
    // Knees and elbows stay inside their hinge ranges.
    for (auto knee : {S::kLeftLowerLeg, S::kRightLowerLeg}) {
        EXPECT_GT(s.Bend(knee), -8.0f) << knee;
        EXPECT_LT(s.Bend(knee), 148.0f) << knee;
    }
    for (auto elbow : {S::kLeftLowerArm, S::kRightLowerArm}) {
        EXPECT_GT(s.Bend(elbow), -138.0f) << elbow;
        EXPECT_LT(s.Bend(elbow), 8.0f) << elbow;
    }
}

TEST(RagdollTest, TheBodyCarriesOnWithTheAnimatedMotionAndFliesBackFromABlast) {
    {
        RagdollScene s;
        s.c.Root->AddComponent<Mover>().Speed = 5.0f;
        s.c.Anim->Play("Run", 0, 0.0f);
        s.rt.Step(30);
        s.c.Root->GetComponent<Mover>()->Speed = 0.0f;
        s.c.Ragdoll->SetRagdollActive(true);
        s.rt.Step(2);
        EXPECT_NEAR(s.c.Ragdoll->RootBody()->Velocity().z, 5.0f, 1.0f); // running on, not stopping dead
    }
    RagdollScene s;
    s.rt.Step(10);
    // A blast does nothing while the bodies follow the animation.
    const Vec3 shot = s.At(S::kChest) + Vec3(0, 0, 1); // one metre in front of the chest
    s.c.Ragdoll->AddExplosionForce(15.0f, shot, 5.0f, 0.4f);
    s.rt.Step();
    EXPECT_NEAR(s.At(S::kHips).z, 0.0f, 0.02f);
    // The killing shot: the strength and radius the death sequence uses.
    s.c.Ragdoll->SetRagdollActive(true);
    s.c.Ragdoll->AddExplosionForce(15.0f, shot, 5.0f, 0.4f);
    s.rt.Step(2);
    EXPECT_LT(s.c.Ragdoll->RootBody()->Velocity().z, -1.5f);
    EXPECT_GT(s.c.Ragdoll->RootBody()->Velocity().y, 0.0f); // lifted a little
    s.rt.StepSeconds(3.0);
    EXPECT_LT(s.At(S::kHips).y, 0.4f);
    EXPECT_LT(s.At(S::kHips).z, -0.5f); // landed behind where it stood

    // Switched off: kinematic again and back in the animator's hands.
    s.c.Ragdoll->SetRagdollActive(false);
    EXPECT_TRUE(s.c.Anim->Enabled());
    s.rt.Step(2);
    for (auto& body : s.c.Ragdoll->Bodies)
        EXPECT_TRUE(body->IsKinematic());
    EXPECT_GT(s.At(S::kHips).y, 0.8f);
}

TEST(RagdollTest, BodiesSwitchedByOtherCodeStayJoinedAndTheCharacterCanGoAnyTime) {
    RagdollScene s;
    s.c.Anim->SetEnabled(false); // what gameplay that lists the bodies does itself
    for (auto& body : s.c.Ragdoll->Bodies)
        body->SetKinematic(false);
    s.rt.StepSeconds(2.0);
    EXPECT_LT(s.At(S::kHips).y, 0.5f);
    for (auto& [bone, position] : s.Pose()) {
        const HumanoidBone* b = S::Find(bone);
        if (b && b->Ragdoll.HasJoint) {
            EXPECT_NEAR(glm::distance(position, s.At(b->Parent)), glm::length(b->Offset), 0.03f) << bone;
        }
    }

    // Told the bodies are in use or not, the ragdoll places its joints or none at all (even for
    // bodies other code left dynamic), until it is switched itself.
    JointProbe probe(s.rt.GetEngine());
    auto joints = [&] {
        probe.joints = -1;
        s.rt.StepSeconds(0.1);
        return probe.joints;
    };
    const int all = int(s.c.Ragdoll->Joints.size());
    EXPECT_EQ(joints(), all);
    s.c.Ragdoll->SetExternallyActive(true);
    EXPECT_EQ(joints(), all);
    s.c.Ragdoll->SetExternallyActive(false);
    EXPECT_EQ(joints(), 0);
    s.c.Ragdoll->SetExternallyActive(true);
    EXPECT_EQ(joints(), all);
    s.c.Ragdoll->SetExternallyActive(false);
    s.c.Ragdoll->SetRagdollActive(true);
    EXPECT_EQ(joints(), all);
    s.c.Ragdoll->SetRagdollActive(false);
    s.c.Anim->SetEnabled(false);
    for (auto& body : s.c.Ragdoll->Bodies)
        body->SetKinematic(false);

    // The loose gun copies fall on their own once switched on.
    SceneObject& copy = *s.c.RightGunCopy;
    copy.GetTransform().SetParent(nullptr);
    copy.SetActive(true);
    copy.GetComponent<Physics::RigidBody>()->SetKinematic(false);
    s.rt.StepSeconds(1.5);
    EXPECT_LT(copy.GetTransform().Position().y, 0.15f);

    // Gone in the middle of a fall, then a fresh one: nothing is left behind in the world.
    s.rt.GetEngine().Destroy(*s.c.Root);
    s.rt.Step(3);
    HumanoidOptions options;
    options.Controller = HumanoidClips::PlayerController(s.clips);
    HumanoidCharacter again = HumanoidBuilder::Build(s.rt.GetEngine(), options);
    again.Ragdoll->SetRagdollActive(true);
    again.Root->SetActive(false);
    again.Root->SetActive(true);
    s.rt.Step(5);
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

} // namespace
