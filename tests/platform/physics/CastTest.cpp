#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Physics;
using namespace Platform::Physics::Testing;

namespace {
struct Marker final : Behaviour {};

/// Along +x from the origin: a trigger (layer 0) at 1, a box on layer 3 at 2, a box on layer 6 at 5.
struct Lane : PhysicsScene {
    BoxCollider& trigger = Box("Trigger", {1, 0, 0}, Vec3(0.5f), 0);
    BoxCollider& near = Box("Near", {2, 0, 0}, Vec3(1), 3);
    BoxCollider& far = Box("Far", {5, 0, 0}, Vec3(1), 6);
    Lane() { trigger.SetTrigger(true); }
};
} // namespace

TEST(CastTest, RaysHitTheNearestColliderOnTheMaskedLayers) {
    struct Case {
        LayerMask mask;
        QueryTriggers triggers;
        const char* expected; // null: no hit
        float distance;
    };
    const Case cases[] = {
        {kAllLayers, QueryTriggers::Ignore, "Near", 1.5f},
        {MaskOf(6), QueryTriggers::Ignore, "Far", 4.5f},
        {MaskOf(0) | MaskOf(6), QueryTriggers::Collide, "Trigger", 0.75f},
        {MaskOf(0), QueryTriggers::Ignore, nullptr, 0},
        {MaskOf(9), QueryTriggers::Collide, nullptr, 0},
    };
    Lane lane; // nothing stepped yet: casts see colliders made this frame
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found =
            lane.world.Raycast({0, 0, 0}, {3, 0, 0}, hit, PhysicsWorld::kInfinity, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(found) << "mask " << c.mask;
            continue;
        }
        ASSERT_TRUE(found) << c.expected;
        EXPECT_EQ(hit.HitCollider->Object().Name(), c.expected);
        EXPECT_NEAR(hit.Distance, c.distance, 1e-3f) << c.expected;
        EXPECT_NEAR(hit.Point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.Normal.x, -1.0f, 1e-3f) << "the normal faces the ray";
    }
    EXPECT_FALSE(lane.world.Raycast({0, 0, 0}, {1, 0, 0}, 1.4f)) << "too short";
    EXPECT_FALSE(lane.world.Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";
}

TEST(CastTest, LinecastsStopAtTheirEnd) {
    Lane lane;
    RaycastHit hit;
    EXPECT_FALSE(lane.world.Linecast({0, 0, 0}, {1.4f, 0, 0}, hit));
    ASSERT_TRUE(lane.world.Linecast({0, 0, 0}, {3, 0, 0}, hit));
    EXPECT_EQ(hit.HitCollider, &lane.near);
    EXPECT_TRUE(lane.world.Linecast({6, 1, 0}, {6, -1, 0}, MaskOf(6)) == false);
    EXPECT_TRUE(lane.world.Linecast({5, 1, 0}, {5, -1, 0}, MaskOf(6)));
}

TEST(CastTest, EachColliderOfABodyKeepsItsOwnLayerAndTheHitFindsItsOwner) {
    PhysicsScene s;
    SceneObject& enemy = s.Object("Enemy", {0, 0, 3});
    enemy.SetLayer(7);
    enemy.AddComponent<Marker>();
    auto& body = enemy.AddComponent<RigidBody>();
    body.SetKinematic(true);
    enemy.AddComponent<CapsuleCollider>();
    SceneObject& head = s.Object("Head", {0, 2, 3}, &enemy.GetTransform());
    head.SetLayer(8);
    head.AddComponent<SphereCollider>().SetRadius(0.3f);
    s.rt.Step(2);

    RaycastHit hit;
    // Level with the head, both layers: the head; the head's layer left out: nothing there.
    ASSERT_TRUE(s.world.Raycast({0, 2, 0}, {0, 0, 1}, hit, 10.0f, MaskOf(7) | MaskOf(8)));
    EXPECT_EQ(hit.HitCollider->Object().Name(), "Head");
    EXPECT_EQ(hit.Body(), &body);
    EXPECT_NE(hit.FindComponentInParent<Marker>(), nullptr);
    EXPECT_FALSE(s.world.Raycast({0, 2, 0}, {0, 0, 1}, 10.0f, MaskOf(7)));
    // Through the body: only the head's layer: nothing at body height.
    EXPECT_FALSE(s.world.Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, MaskOf(8)));
    ASSERT_TRUE(s.world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, MaskOf(7)));
    EXPECT_EQ(hit.HitCollider->Object().Name(), "Enemy");
    EXPECT_NEAR(hit.Distance, 2.5f, 5e-3f); // Bullet's convex ray cast is good to millimetres

    // A layer change is seen at once.
    head.SetLayer(7);
    EXPECT_TRUE(s.world.Raycast({0, 2, 0}, {0, 0, 1}, 10.0f, MaskOf(7)));
}

TEST(CastTest, AScaledObjectScalesItsShape) {
    Lane lane;
    lane.near.GetTransform().SetLocalScale(Vec3(2));
    lane.rt.Step(2);
    RaycastHit hit;
    ASSERT_TRUE(lane.world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.Distance, 1.0f, 1e-3f);
}
