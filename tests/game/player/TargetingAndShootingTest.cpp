/*
 * Follows combat from choosing a target, through the rhythm of shots, to a bullet's flight and
 * hit. The tests build characters, targets and walls in a combat scene, call Ready and then let
 * time run. What they read is the current target, the order of the hand events, the launched
 * bullets and the health left. The timing tests rely on exact sums of delays and intervals, so a
 * change to one duration means working out the waits around it again.
 */
#include "game/player/CombatEvents.h"
#include "tests/game/player/CombatScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Platform;
using namespace Ketch::Components;
using Ketch::Testing::CombatScene;

namespace {

// Gives an empty string when there is no target, which is why an empty expected name in the table
// below means that none is chosen.
std::string NameOf(const CTargeting& t) {
    const CTarget* target = t.CurrentTarget.Value().Get();
    return target ? target->Object().Name() : "";
}

// A character that only looks for targets and never shoots. It sees 10 m far, and only the
// Obstacle layer can block its view.
CTargeting& Looker(CombatScene& s, std::vector<int> groups = {1}) {
    Engine::BuildScope scope(s.rt.GetEngine()); // the fields are in place at creation, as from content
    SceneObject& o = s.Character("Looker", Vec3(0.0f));
    auto& t = o.AddComponent<CTargeting>();
    t.TargetGroupsIndexes = std::move(groups);
    t.ShootingRange = 10.0f;
    t.WallsMask = Physics::MaskOf(s.Layer("Obstacle"));
    return t;
}

TEST(TargetingTest, NearestSuitableTargetByTheRules) {
    struct Case {
        const char* name;
        std::function<void(CombatScene&, CTargeting&)> setup;
        const char* expected;
        // A case that leaves this out looks for group 1.
        std::vector<int> groups = {1};
    };
    const Case cases[] = {
        {"an empty group list targets group 0",
         [](CombatScene& s, CTargeting&) {
             // The target of the other group is nearer, so distance alone would pick the wrong
             // one.
             s.Target("Zero", {3, 0, 0}, 0);
             s.Target("One", {2, 0, 0}, 1);
         },
         "Zero",
         {}},
        {"a tie keeps the one active first",
         [](CombatScene& s, CTargeting&) {
             // Both stand 4 m away on opposite sides, so only the order of creation can decide.
             s.Target("First", {0, 0, 4});
             s.Target("Second", {0, 0, -4});
         },
         "First"},
        {"exactly at the range counts", [](CombatScene& s, CTargeting&) { s.Target("AtRange", {10, 0, 0}); },
         "AtRange"},
        {"a hair beyond does not", [](CombatScene& s, CTargeting&) { s.Target("Beyond", {10.001f, 0, 0}); }, ""},
        {"a wall hides only with CheckWalls",
         [](CombatScene& s, CTargeting&) {
             // The wall stands right on the line to the target, yet the target is still chosen.
             s.Wall({4, 1, 0}, {0.2f, 2, 3});
             s.Target("Behind", {8, 0, 0});
         },
         "Behind"},
        {"a wall with CheckWalls",
         [](CombatScene& s, CTargeting& t) {
             t.CheckWalls = true;
             s.Wall({4, 1, 0}, {0.2f, 2, 3});
             // Nearer at 8 m than the other at 9 m, so it would win if the wall did not hide it.
             s.Target("Behind", {8, 0, 0});
             s.Target("Beside", {0, 0, 9}); // farther, but in sight
         },
         "Beside"},
        {"never itself",
         [](CombatScene&, CTargeting& t) { t.Object().AddComponent<CTarget>().GroupIndex = 1; }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CombatScene s;
        CTargeting& t = Looker(s, k.groups);
        k.setup(s, t);
        s.Ready();
        EXPECT_EQ(NameOf(t), k.expected);
        // Shooting is active exactly when there is a target.
        EXPECT_EQ(t.ShootingIsActive.Value(), std::string(k.expected) != "");
    }
}

TEST(TargetingTest, DisableTargetingDropsTheTargetButKeepsTheVisibleList) {
    CombatScene s;
    CTargeting& t = Looker(s);
    t.StoreVisibleTargets = true;
    s.Target("A", {3, 0, 0});
    s.Target("B", {5, 0, 0});
    s.Ready();
    ASSERT_EQ(NameOf(t), "A");
    ASSERT_EQ(t.VisibleTargets.size(), 2u);
    int changes = 0;
    Rx::DisposableBag bag;
    // Skip(1) leaves out the value handed over on subscribing, so only later changes are counted.
    t.CurrentTarget.AsObservable().Skip(1).Subscribe([&](const Ref<CTarget>&) { ++changes; }).AddTo(bag);
    t.DisableTargeting = true;
    // Several frames, so that a write repeated on each of them could show up in the count.
    s.rt.Step(3);
    EXPECT_EQ(NameOf(t), "");
    EXPECT_FALSE(t.ShootingIsActive.Value());
    EXPECT_EQ(t.VisibleTargets.size(), 2u);
    EXPECT_EQ(changes, 1); // written once, on the change only
}

/// Counts the shooter's hand events in order ("L", "R").
struct Shots {
    std::string hands;
    Rx::DisposableBag bag;
    // The handlers hold this object's address, so it must not be moved or copied while subscribed.
    // The bag ends the subscriptions before the string they write to is destroyed.
    explicit Shots(CBulletShooter& s) {
        s.LeftHandShot.Subscribe([this] { hands += "L"; }).AddTo(bag);
        s.RightHandShot.Subscribe([this] { hands += "R"; }).AddTo(bag);
    }
};

TEST(ShooterTest, FirstShotDelayThenTheCadenceAlternatingFromTheLeft) {
    CombatScene s;
    CBulletShooter& shooter = s.Shooter("Shooter", Vec3(0.0f));
    shooter.ShootInterval = 0.5f;
    shooter.FirstShotDelay = 0.3f;
    Shots shots(shooter);
    s.Ready();
    // Added after Ready, so the first-shot delay starts counting here.
    s.Target("T", {6, 0, 0});
    s.rt.StepSeconds(0.25);
    EXPECT_EQ(shots.hands, ""); // still waiting for the first shot
    s.rt.StepSeconds(0.1);
    EXPECT_EQ(shots.hands, "L");
    // 1.35 s have passed since the target appeared. Shots fall at 0.3, 0.8 and 1.3 s, which makes
    // three.
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(shots.hands, "LRL");
}

TEST(ShooterTest, ASwitchShootsWithoutTheDelayAndALossRestartsIt) {
    CombatScene s;
    CBulletShooter& shooter = s.Shooter("Shooter", Vec3(0.0f));
    shooter.ShootInterval = 0.2f;
    shooter.FirstShotDelay = 1.0f;
    Shots shots(shooter);
    s.Ready();
    SceneObject& a = s.Target("A", {4, 0, 0});
    s.Target("B", {6, 0, 0});
    // The first shot comes at 1.0 s and the next is due at 1.2 s, so one has been fired so far.
    s.rt.StepSeconds(1.1);
    ASSERT_EQ(shots.hands, "L");
    a.GetComponent<CTarget>()->SetEnabled(false); // straight on to B
    // Up to 1.5 s the cadence gives shots at 1.2 and 1.4 s. A new delay of 1 s would have left the
    // count at one.
    s.rt.StepSeconds(0.4);
    EXPECT_EQ(shots.hands.size(), 3u); // the cadence carried on, no new delay
    // Losing every target and finding one again waits the first-shot delay once more.
    for (const char* name : {"B"})
        s.rt.GetEngine().FindObject(name)->GetComponent<CTarget>()->SetEnabled(false);
    s.rt.StepSeconds(0.5);
    const size_t before = shots.hands.size();
    a.GetComponent<CTarget>()->SetEnabled(true);
    // Still short of the 1 s delay. The next wait ends at 1.1 s, after the first shot but before
    // the second one at 1.2 s.
    s.rt.StepSeconds(0.9);
    EXPECT_EQ(shots.hands.size(), before);
    s.rt.StepSeconds(0.2);
    EXPECT_EQ(shots.hands.size(), before + 1);
}

TEST(ShooterTest, CanShootFalseFiresNothingButKeepsTheCadence) {
    CombatScene s;
    CBulletShooter& shooter = s.Shooter("Shooter", Vec3(0.0f));
    shooter.ShootInterval = 0.5f;
    shooter.CanShoot = false;
    Shots shots(shooter);
    s.Ready();
    s.Target("T", {6, 0, 0});
    s.rt.StepSeconds(0.1);
    EXPECT_EQ(shots.hands, "");
    EXPECT_GT(shooter.CurrentShootCooldown.Value(), 0.3f); // reset on schedule all the same
    // About 0.4 s of the cooldown is left, so exactly one shot fits into the next half second. It
    // comes from the left hand: the shots held back did not use up a turn.
    shooter.CanShoot = true;
    s.rt.StepSeconds(0.5);
    EXPECT_EQ(shots.hands, "L");
}

TEST(ShooterTest, AutomaticShotsFlyLevelAtMuzzleHeightAndFastOnesToTheirPoint) {
    CombatScene s;
    CBulletShooter& shooter = s.Shooter("Shooter", Vec3(0.0f));
    shooter.BulletTemplate = s.Template("combat/Bullet.json");
    shooter.BulletsVelocity = 20.0f;
    shooter.BulletsDespawnTime = 2.0f;
    shooter.FastBulletsVelocity = 40.0f;
    shooter.FastBulletsDespawnTime = 2.0f;
    // Long enough that only one automatic shot is fired during the test.
    shooter.ShootInterval = 10.0f;
    s.Ready();
    // The target is 3 m up, so a shot aimed straight at it would climb; the automatic one must
    // stay level.
    s.Target("High", {6, 3, 0});
    s.rt.Step(2);
    // Bullets that are not in flight may exist too, so only launched ones are gathered.
    auto flying = [] {
        std::vector<CBullet*> v;
        for (CBullet* b : CBullet::GetAllComponents())
            if (b->Launched.Value()) v.push_back(b);
        return v;
    };
    ASSERT_EQ(flying().size(), 1u);
    EXPECT_NEAR(flying()[0]->Direction.y, 0.0f, 1e-5f);
    EXPECT_NEAR(flying()[0]->Direction.x, 1.0f, 0.02f);
    const Vec3 point(5, 4, 2);
    shooter.ShootFastBulletToPoint.OnNext(point);
    s.rt.Step();
    ASSERT_EQ(flying().size(), 2u);
    // The two bullets are told apart by speed, 40 against 20, as their order in the list is not
    // relied on.
    CBullet* fast = flying()[0]->Velocity == 40.0f ? flying()[0] : flying()[1];
    // The automatic shot used the left hand, so the fast one starts from the right muzzle and its
    // direction is measured from there.
    const Vec3 from = s.rt.GetEngine().FindObject("Shooter")->GetTransform().Find("RightMuzzle")->Position();
    EXPECT_NEAR(glm::length(fast->Direction - glm::normalize(point - from)), 0.0f, 1e-4f); // the right hand's turn
}

/// A bullet fired along +X from the shooter's muzzle at `speed`, at whatever stands at (8, 0, 0).
struct Range : CombatScene {
    // The members are created through the base scene, which is complete by then; the constructor
    // then sets only the fast bullet's fields.
    CBulletShooter& shooter = Shooter("Shooter", Vec3(0.0f));
    SceneObject& target = Target("Target", {8, 0, 0});
    explicit Range(float speed) {
        shooter.FastBulletTemplate = Template("combat/Bullet.json");
        shooter.FastBulletsVelocity = speed;
        shooter.FastBulletsDespawnTime = 1.0f;
        shooter.FastBulletsDamage = 10.0f;
    }
    float Health() const { return target.GetComponent<CHealth>()->CurrentHealthAmount.Value(); }
    void Fire() {
        shooter.ShootFastBulletToPoint.OnNext({8, 1.2f, 0.3f});
        // Even at 30 m/s the 8 m take less than 0.3 s, so the bullet has arrived, and the wait is
        // shorter than its 1 s of life.
        rt.StepSeconds(0.6);
    }
};

TEST(BulletTest, AFastBulletNeverPassesAThinWallBetweenTwoSteps) {
    {
        // A bullet checked only at its position on each step could have the wall entirely between
        // two of them, so the path in between has to be tested.
        Range r(60.0f); // 1.2 m per physics step against a 0.2 m wall
        r.Wall({4, 1, 0}, {0.2f, 3, 3}, "Ground");
        r.Ready();
        r.Fire();
        EXPECT_EQ(r.Health(), 100.0f);
    }
    // With nothing in between it hits.
    Range open(60.0f);
    open.Ready();
    open.Fire();
    EXPECT_EQ(open.Health(), 90.0f);
    // The recorded direction carries the bullet's speed; it is not a unit vector.
    EXPECT_NEAR(open.target.GetComponent<CBulletHitTarget>()->LastHitDirection.x, 60.0f, 0.5f);
}

TEST(BulletTest, TriggersTheShooterItselfAndInvulnerableTargetsLetItThrough) {
    Range r(30.0f);
    SceneObject& trigger = r.Wall({2, 1, 0}, {0.5f, 3, 3}, "Default");
    trigger.GetComponent<Physics::BoxCollider>()->SetTrigger(true);
    // Fired from behind the shooter, so its own capsule is on the way.
    r.shooter.Object().AddComponent<CBulletHitTarget>();
    // Both muzzles move, so it does not matter which hand fires. From 0.8 m behind the centre the
    // bullet has to cross the shooter's own body.
    for (auto* muzzle : {&r.shooter.LeftHandBulletSource, &r.shooter.RightHandBulletSource})
        (*muzzle)->GetTransform().SetLocalPosition({-0.8f, 1.2f, 0.0f});
    SceneObject& shield = r.Target("Shield", {5, 0, 0});
    r.Ready();
    // The shield stands between the shooter and the target, so the target can only be hurt if the
    // bullet flies on through it.
    shield.GetComponent<CHealth>()->Invulnerable.SetValue(true);
    int vibrations = 0;
    Rx::DisposableBag bag;
    CombatEvents::PlayerDamaged().Subscribe([&] { ++vibrations; }).AddTo(bag);
    r.Fire();
    EXPECT_EQ(shield.GetComponent<CHealth>()->CurrentHealthAmount.Value(), 100.0f);
    EXPECT_EQ(r.Health(), 90.0f);
    EXPECT_EQ(vibrations, 0); // none of them is the player
}

} // namespace
