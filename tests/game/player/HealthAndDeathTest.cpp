#include "game/characters/HumanoidBuilder.h"
#include "game/player/CPlayer.h"
#include "game/player/CombatEvents.h"
#include "platform/animation/Ragdoll.h"
#include "platform/ui/Graphic.h"
#include "tests/game/player/CombatScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::Components;
using Ketch::Testing::CombatScene;

namespace {

struct Counters {
    int damaged = 0, lost = 0, died = 0;
    Rx::DisposableBag bag;
    explicit Counters(CHealth* health = nullptr) {
        CombatEvents::PlayerDamaged().Subscribe([this] { ++damaged; }).AddTo(bag);
        CombatEvents::PlayerLost().Subscribe([this] { ++lost; }).AddTo(bag);
        if (health) health->Died.Subscribe([this] { ++died; }).AddTo(bag);
    }
};

/// The player's character: targetable, hit target, health, ragdoll component (no bodies).
struct PlayerScene : CombatScene {
    SceneObject& player = Target("Player", Vec3(0.0f), 0);
    CHealth& health = *player.GetComponent<CHealth>();
    PlayerScene() {
        player.AddComponent<CPlayer>();
        player.AddComponent<CRagdoll>();
        Ready();
    }
    float Health() const { return health.CurrentHealthAmount.Value(); }
};

TEST(HealthTest, DamageHealAndInvulnerability) {
    PlayerScene s;
    Counters c(&s.health);
    s.health.DealDamage.OnNext(30.0f);
    EXPECT_EQ(s.Health(), 70.0f);
    EXPECT_EQ(c.damaged, 1);
    s.health.DoHeal.OnNext(50.0f);
    EXPECT_EQ(s.Health(), 100.0f); // capped
    s.health.Invulnerable.SetValue(true);
    s.health.DealDamage.OnNext(500.0f);
    EXPECT_EQ(s.Health(), 100.0f);
    EXPECT_EQ(c.damaged, 1); // not even the vibration
    s.health.Invulnerable.SetValue(false);
    s.health.DealDamage.OnNext(60.0f);
    s.health.DealDamage.OnNext(40.0f); // equal to what is left: kills
    EXPECT_EQ(s.Health(), 0.0f);
    EXPECT_EQ(c.died, 1);
    s.health.DoHeal.OnNext(10.0f);
    EXPECT_EQ(s.Health(), 10.0f);
    s.rt.Step(2);
    EXPECT_FALSE(s.player.GetComponent<CTarget>()->Enabled()); // healed, still dead
}

TEST(HealthTest, TheBarShowsOnlyBetweenFullAndEmpty) {
    CombatScene s;
    SceneObject& enemy = s.Target("Enemy", Vec3(0.0f));
    SceneObject& bar = s.rt.Create("Bar", &enemy.GetTransform());
    auto& fill = s.rt.Create("Fill", &bar.GetTransform()).AddComponent<UI::Image>();
    auto& health = *enemy.GetComponent<CHealth>();
    health.ProgressBarObject = Ref<SceneObject>(&bar);
    health.ProgressBarImage = Ref<UI::Image>(&fill);
    s.Ready();
    EXPECT_FALSE(bar.ActiveSelf());
    health.DealDamage.OnNext(25.0f);
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_FLOAT_EQ(fill.FillAmount, 0.75f);
    health.DealDamage.OnNext(75.0f);
    EXPECT_FALSE(bar.ActiveSelf());
    EXPECT_FLOAT_EQ(fill.FillAmount, 1.0f);
}

TEST(DeathTest, ThePlayersDeathRunsItsThreeStepsOnceEvenForTwoLethalHits) {
    PlayerScene s;
    Counters c(&s.health);
    s.player.GetComponent<CBulletHitTarget>()->LastHitDirection = {0, 0, 30};
    Vec3 thrown(0.0f);
    Rx::DisposableBag bag;
    s.player.GetComponent<CRagdoll>()->AddHitForce.Subscribe([&](const Vec3& v) { thrown = v; }).AddTo(bag);
    s.health.DealDamage.OnNext(100.0f);
    s.health.DealDamage.OnNext(100.0f);
    EXPECT_EQ(c.died, 2);
    EXPECT_TRUE(s.player.GetComponent<CRagdoll>()->ActiveRagdoll.Value()); // at once
    EXPECT_TRUE(s.player.GetComponent<CPlayer>()->NotFollowable);
    s.rt.Step(2);
    EXPECT_FALSE(s.player.GetComponent<CTarget>()->Enabled());
    EXPECT_EQ(thrown, Vec3(0, 0, 30)); // a frame later: the impulse and the slow motion
    EXPECT_FLOAT_EQ(s.rt.GetTime().TimeScale(), 0.4f);
    s.rt.StepSeconds(2.3); // 0.92 game seconds
    EXPECT_EQ(c.lost, 0);
    s.rt.StepSeconds(0.3);
    EXPECT_EQ(c.lost, 1);
    EXPECT_FLOAT_EQ(s.rt.GetTime().TimeScale(), 1.0f);
    s.rt.StepSeconds(2.0);
    EXPECT_EQ(c.lost, 1);
}

TEST(DeathTest, TheChainIsCancelledWhenTheCharacterGoesAndTimeRunsAgain) {
    PlayerScene s;
    Counters c;
    s.health.DealDamage.OnNext(100.0f);
    s.rt.Step(2);
    ASSERT_FLOAT_EQ(s.rt.GetTime().TimeScale(), 0.4f);
    s.rt.GetEngine().Destroy(s.player);
    s.rt.StepSeconds(3.0);
    EXPECT_EQ(c.lost, 0);
    EXPECT_FLOAT_EQ(s.rt.GetTime().TimeScale(), 1.0f);
}

TEST(DeathTest, GunsLeaveTheHandsAfterTheDelayWithTheBodysSpeedAndRestLater) {
    CombatScene s;
    SceneObject& enemy = s.Target("Enemy", Vec3(0.0f));
    SceneObject& hips = s.rt.Create("Hips", &enemy.GetTransform());
    hips.GetTransform().SetLocalPosition({0, 1, 0});
    hips.AddComponent<Physics::SphereCollider>();
    auto& hipsBody = hips.AddComponent<Physics::RigidBody>();
    hipsBody.SetUseGravity(false);
    hipsBody.SetKinematic(true);
    SceneObject& held = s.rt.Create("Gun", &hips.GetTransform());
    SceneObject& copy = s.rt.Create("GunCopy", &held.GetTransform());
    copy.AddComponent<Physics::BoxCollider>().SetSize({0.05f, 0.2f, 0.07f});
    auto& copyBody = copy.AddComponent<Physics::RigidBody>();
    copyBody.SetKinematic(true);
    copyBody.SetUseGravity(false);
    copy.SetActive(false);
    auto& ragdoll = enemy.AddComponent<CRagdoll>();
    ragdoll.RagdollRoot = Ref<SceneObject>(&hips);
    ragdoll.GunsDynamicCopiesRBs = {Ref<Physics::RigidBody>(&copyBody)};
    ragdoll.OnHitForce = 0.0f; // the body keeps the speed it is given
    s.Ready();
    ragdoll.ListAllRBs();
    ASSERT_EQ(ragdoll.AllRagdollRBs.size(), 1u); // the copy is not a ragdoll body
    enemy.GetComponent<CHealth>()->DealDamage.OnNext(100.0f);
    s.rt.Step();
    hipsBody.SetVelocity({2, 0, 0});
    ragdoll.AddHitForce.OnNext({1, 0, 0});
    s.rt.StepSeconds(0.38);
    EXPECT_FALSE(copy.ActiveSelf());
    s.rt.StepSeconds(0.05);
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_FALSE(held.ActiveSelf());
    EXPECT_EQ(copy.GetTransform().Parent(), nullptr);
    EXPECT_FALSE(copyBody.IsKinematic());
    EXPECT_NEAR(copyBody.Velocity().x, 2.6f, 0.05f);
    EXPECT_NEAR(glm::length(copyBody.AngularVelocity()), 10.0f, 0.1f);
    s.rt.StepSeconds(2.0);
    EXPECT_TRUE(copyBody.IsKinematic());
    EXPECT_EQ(copyBody.Velocity(), Vec3(0.0f));
    // The loose gun goes with the character's registration.
    s.rt.GetEngine().Destroy(enemy);
    s.rt.Step(2);
    EXPECT_EQ(s.rt.GetEngine().FindObject("GunCopy"), nullptr);
}

TEST(DeathTest, TheBonesJointsAreToldTheyRestUntilTheDeath) {
    CombatScene s;
    SceneObject& enemy = s.Target("Enemy", Vec3(0.0f));
    const Ketch::Characters::HumanoidCharacter c =
        Ketch::Characters::HumanoidBuilder::Build(s.rt.GetEngine(), {});
    c.Root->GetTransform().SetParent(&enemy.GetTransform(), false);
    auto& ragdoll = enemy.AddComponent<CRagdoll>();
    ragdoll.Joints = Ref<Animation::Ragdoll>(c.Ragdoll);
    ragdoll.AllRagdollRBs = c.Ragdoll->Bodies;
    s.Ready();
    EXPECT_TRUE(c.Ragdoll->ExternallyInactive());
    enemy.GetComponent<CHealth>()->DealDamage.OnNext(1000.0f);
    s.rt.Step();
    EXPECT_FALSE(c.Ragdoll->ExternallyInactive());
    EXPECT_FALSE(c.Ragdoll->Bodies.front()->IsKinematic());
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

} // namespace
