// Jump zones: inert in manual mode; in automatic mode the player's solid body running in orders a
// jump along the zone, once, and only while the zone still has a purpose.

#include "tests/game/jump/JumpScene.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;
using Ketch::Components::CJumpActivation;
using Ketch::Systems::ESJumpActivation;

struct Zones {
    Ketch::Testing::JumpScene s;

    /// A trigger box 4 m ahead of the start, its direction turned `yaw` degrees.
    CJumpActivation& Zone(const char* name, float x, float yaw = 0.0f) {
        Engine::BuildScope scope(s.rt.GetEngine());
        SceneObject& o = s.rt.Create(name);
        o.SetLayer(s.Layer("Zone"));
        o.GetTransform().SetPositionAndRotation({x, 1, 4}, glm::angleAxis(glm::radians(yaw), kUp));
        auto& box = o.AddComponent<Physics::BoxCollider>();
        box.SetSize({2, 2, 2});
        box.SetTrigger(true);
        o.AddComponent<Physics::RigidBody>().SetKinematic(true);
        return o.AddComponent<CJumpActivation>();
    }
    /// Runs the character into the zones ahead and reports the jump orders.
    std::vector<Vec3> RunIn(float x = 0.0f) {
        std::vector<Vec3> orders;
        Rx::DisposableBag bag;
        s.jump->ActivateShotJump.Subscribe([&](const Vec3& d) { orders.push_back(d); }).AddTo(bag);
        s.player->GetTransform().SetPosition({x, 0, 0});
        for (int i = 0; i < 60 && !s.jump->InJump.Value(); ++i) {
            s.body->SetVelocity({0, 0, 8});
            s.rt.Step();
        }
        return orders;
    }
};

TEST(JumpZone, RefusalsInOrder) {
    Ketch::Testing::JumpScene s;
    s.MakePlayer();
    auto make = [&](const char* name) -> CJumpActivation& {
        return s.rt.Create(name).AddComponent<CJumpActivation>();
    };
    CJumpActivation& zone = make("Zone");
    CJumpActivation& sibling = make("Sibling");
    auto& alive = s.Enemy("Alive", {5, 0, 5});
    auto& dead = s.Enemy("Dead", {-5, 0, 5});
    dead.IsDead = true;
    SceneObject& other = s.rt.Create("Crate");
    auto& otherCollider = other.AddComponent<Physics::BoxCollider>();
    auto* playerCollider = s.player->GetComponent<Physics::Collider>();

    struct Case {
        const char* what;
        bool siblingFired;
        std::vector<Ketch::Components::CEnemy*> enemies;
        Physics::Collider* other;
        bool otherIsTrigger;
        bool knownJump;
        bool fires;
    } cases[] = {
        {"plain zone", false, {}, playerCollider, false, true, true},
        {"one enemy alive", false, {&dead, &alive}, playerCollider, false, true, true},
        {"sibling fired", true, {}, playerCollider, false, true, false},
        {"every enemy dead", false, {&dead}, playerCollider, false, true, false},
        {"a trigger", false, {}, playerCollider, true, true, false},
        {"not the player", false, {}, &otherCollider, false, true, false},
        {"no player jump", false, {}, playerCollider, false, false, false},
    };
    for (const Case& c : cases) {
        sibling.Activated = c.siblingFired;
        zone.CombineWith = {Ref<CJumpActivation>(&sibling)};
        zone.ConnectedEnemies.clear();
        for (auto* e : c.enemies)
            zone.ConnectedEnemies.emplace_back(e);
        EXPECT_EQ(ESJumpActivation::Fires(zone, {c.other, c.otherIsTrigger}, c.knownJump ? s.jump : nullptr),
                  c.fires)
            << c.what;
    }
}

TEST(JumpZone, InertInManualMode) {
    Zones z;
    z.Zone("Zone", 0.0f);
    z.s.MakePlayer();
    z.s.rt.StepSeconds(1.1);
    EXPECT_TRUE(z.RunIn().empty());
}

TEST(JumpZone, AutomaticModeFiresOnceAlongTheZoneAndSpendsItsSiblings) {
    Zones z;
    z.s.Core().ManualJump = false;
    CJumpActivation& a = z.Zone("A", 0.0f, 30.0f);
    CJumpActivation& b = z.Zone("B", 6.0f);
    a.CombineWith = {Ref<CJumpActivation>(&b)};
    b.CombineWith = {Ref<CJumpActivation>(&a)};
    z.s.MakePlayer();
    z.s.rt.StepSeconds(1.1);
    const std::vector<Vec3> orders = z.RunIn(0.0f);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(a.Activated);
    EXPECT_NEAR(glm::distance(orders[0], glm::angleAxis(glm::radians(30.0f), kUp) * kForward), 0.0f, 1e-3f);
    z.s.StepToLanding();
    z.s.rt.StepSeconds(1.1);
    EXPECT_TRUE(z.RunIn(6.0f).empty()) << "its sibling has fired";
    EXPECT_FALSE(b.Activated);
}

} // namespace
