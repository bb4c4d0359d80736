#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Platform;
using namespace Platform::Physics;
using namespace Platform::Physics::Testing;

namespace {

struct Entry {
    std::string Other;
    bool OtherIsTrigger;
    bool operator==(const Entry&) const = default;
};

/// Collects the trigger-enter events of one collider.
struct Events {
    std::vector<Entry> List;
    explicit Events(Collider& c) {
        c.TriggerEntered().Subscribe([this](const TriggerContact& t) {
            List.push_back({t.Other->Object().Name(), t.OtherIsTrigger});
        });
    }
    size_t Count() const { return List.size(); }
};

/// A static trigger zone at the origin and a kinematic sphere that code moves about.
struct ZoneScene : PhysicsScene {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    SceneObject& mover = Object("Mover", {-4, 0, 0});
    SphereCollider& sphere = mover.AddComponent<SphereCollider>();
    RigidBody& body = mover.AddComponent<RigidBody>();

    ZoneScene() {
        zone.SetTrigger(true);
        body.SetKinematic(true);
    }
    void MoveTo(float x, int frames = 6) {
        mover.GetTransform().SetPosition({x, 0, 0});
        rt.Step(frames);
    }
};

} // namespace

TEST(TriggerTest, EnterIsReportedOncePerEntryToBothColliders) {
    ZoneScene s;
    Events zone(s.zone), mover(s.sphere);
    s.MoveTo(-4);
    EXPECT_EQ(zone.Count(), 0u);

    s.MoveTo(0, 60); // fifty physics steps inside
    ASSERT_EQ(zone.Count(), 1u);
    EXPECT_EQ(zone.List[0], (Entry{"Mover", false}));
    ASSERT_EQ(mover.Count(), 1u);
    EXPECT_EQ(mover.List[0], (Entry{"Zone", true}));

    s.MoveTo(0.5f); // moving about inside is no new entry
    s.MoveTo(4);
    EXPECT_EQ(zone.Count(), 1u);
    s.MoveTo(0);
    EXPECT_EQ(zone.Count(), 2u);
    EXPECT_EQ(mover.Count(), 2u);

    // Disabling the zone ends the overlap; enabling it again while inside is a new entry.
    s.zone.SetEnabled(false);
    s.rt.Step(3);
    s.zone.SetEnabled(true);
    s.rt.Step(3);
    EXPECT_EQ(zone.Count(), 3u);
    EXPECT_TRUE(s.rt.LogText().empty()) << s.rt.LogText();
}

TEST(TriggerTest, PairsTheMatrixExcludesNeverMeetUntilALayerChanges) {
    ZoneScene s;
    ASSERT_TRUE(s.world.LoadSettings(ProjectFile("content/project/physics.json")));
    const int zoneLayer = s.world.NameToLayer("Zone"), ground = s.world.NameToLayer("Ground"),
              player = s.world.NameToLayer("Player");
    ASSERT_FALSE(s.world.Settings().Interact(zoneLayer, ground));
    s.zone.Object().SetLayer(zoneLayer);
    s.mover.SetLayer(ground);
    Events zone(s.zone);

    s.MoveTo(0, 30);
    s.MoveTo(4);
    s.MoveTo(0, 30);
    EXPECT_EQ(zone.Count(), 0u) << "excluded pair";

    s.mover.SetLayer(player); // while inside
    s.rt.Step(3);
    EXPECT_EQ(zone.Count(), 1u);
    s.mover.SetLayer(ground);
    s.rt.Step(3);
    s.mover.SetLayer(player);
    s.rt.Step(3);
    EXPECT_EQ(zone.Count(), 2u);
}

TEST(TriggerTest, AtLeastOneSideNeedsABody) {
    PhysicsScene s;
    BoxCollider& zone = s.Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone.SetTrigger(true);
    Events events(zone);
    s.Box("Wall", {0.5f, 0, 0}, {1, 1, 1}); // static, overlapping from the start
    s.rt.Step(10);
    EXPECT_EQ(events.Count(), 0u);

    // A dynamic body falling through the zone enters once.
    RigidBody& falling = s.BoxBody("Crate", {-0.5f, 4, 0}, Vec3(0.5f));
    s.rt.StepSeconds(1.5);
    ASSERT_EQ(events.Count(), 1u);
    EXPECT_EQ(events.List[0].Other, "Crate");
    EXPECT_LT(s.PositionOf(falling).y, -1.5f) << "a trigger does not stop bodies";
}

TEST(TriggerTest, EachColliderOfACompoundBodyEntersOnItsOwn) {
    PhysicsScene s;
    BoxCollider& zone = s.Box("Zone", {0, 0, 0}, {4, 2, 2});
    zone.SetTrigger(true);
    Events events(zone);
    SceneObject& root = s.Object("Cart", {0, 5, 0});
    RigidBody& body = root.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    SceneObject& left = s.Object("Left", {-1, 5, 0}, &root.GetTransform());
    SceneObject& right = s.Object("Right", {1, 5, 0}, &root.GetTransform());
    auto& leftBox = left.AddComponent<BoxCollider>();
    auto& rightSphere = right.AddComponent<SphereCollider>();
    s.rt.Step(3);
    EXPECT_EQ(leftBox.AttachedRigidBody(), &body);
    EXPECT_EQ(rightSphere.AttachedRigidBody(), &body);

    root.GetTransform().SetPosition({0, 0, 0}); // teleport the body into the zone
    s.rt.Step(6);
    ASSERT_EQ(events.Count(), 2u);
    std::vector<std::string> names{events.List[0].Other, events.List[1].Other};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_NEAR(rightSphere.GetTransform().Position().x, 1.0f, 1e-4f) << "children ride along";
}

TEST(TriggerTest, TwoTriggersMeetAndAFailingHandlerEndsOnlyItself) {
    ZoneScene s;
    s.sphere.SetTrigger(true);
    int zoneCalls = 0;
    s.zone.TriggerEntered().Subscribe([&](const TriggerContact&) {
        ++zoneCalls;
        throw std::runtime_error("boom");
    });
    Events mover(s.sphere);
    s.MoveTo(0);
    EXPECT_EQ(zoneCalls, 1);
    ASSERT_EQ(mover.Count(), 1u);
    EXPECT_EQ(mover.List[0], (Entry{"Zone", true}));
    EXPECT_EQ(s.rt.Errors("Trigger-enter handler of 'Zone' failed: boom"), 1u) << s.rt.LogText();
}

TEST(TriggerTest, AHandlerMayDestroyWhatEntered) {
    ZoneScene s;
    SceneObject& second = s.Object("Second", {-4, 0, 0.2f});
    second.AddComponent<SphereCollider>();
    second.AddComponent<RigidBody>().SetKinematic(true);
    std::vector<std::string> seen;
    s.zone.TriggerEntered().Subscribe([&](const TriggerContact& t) {
        seen.push_back(t.Other->Object().Name());
        s.rt.GetEngine().Destroy(s.mover);
        s.rt.GetEngine().Destroy(second);
    });
    Events moverEvents(s.sphere);
    s.mover.GetTransform().SetPosition({0, 0, 0});
    second.GetTransform().SetPosition({0, 0, 0.2f});
    s.rt.Step(6);
    EXPECT_EQ(seen.size(), 1u) << "the second entry's collider is gone before its turn";
    EXPECT_EQ(moverEvents.Count(), 0u);
    EXPECT_EQ(s.world.ColliderCount(), 1u);
}
