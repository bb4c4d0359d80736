// Bodies and colliders authored as content: axis names, child colliders, bad values, and a
// content-built scene that simulates.

#include "platform/physics/PhysicsTypes.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/ContentFixture.h"

#include <gtest/gtest.h>

using namespace Platform;
using Platform::Physics::BoxCollider;
using Platform::Physics::kRotationX;
using Platform::Physics::kRotationZ;
using Platform::Physics::RigidBody;

namespace {

const Assets::TypeRegistry& Types() {
    static Assets::TypeRegistry registry;
    static const bool filled = (Physics::RegisterTypes(registry), true);
    (void)filled;
    return registry;
}

TEST(PhysicsTypesTest, ContentBodiesFreezeNamedAxesAndChildCollidersJoinTheParentsBody) {
    Physics::Testing::PhysicsScene scene;
    Platform::Testing::ContentFixture content(Types());
    content.Write("crate.json", R"({
      "name": "Crate", "layer": 6,
      "components": [{"type": "RigidBody", "Mass": 70, "FreezeRotation": "XZ"}, {"type": "SphereCollider"}],
      "children": [{"name": "Lid", "components": [{"type": "BoxCollider", "Size": [2, 0.5, 3]}]}]
    })");
    SceneObject* crate = content.Instantiate(scene.rt.GetEngine(), "crate.json");
    ASSERT_NE(crate, nullptr) << content.ProblemText();

    auto* body = crate->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->FrozenRotation(), kRotationX | kRotationZ);

    auto* lid = crate->GetTransform().Find("Lid")->Object().GetComponent<BoxCollider>();
    ASSERT_NE(lid, nullptr);
    // The lid has no body of its own: it is part of the crate's.
    scene.rt.Step(3);
    EXPECT_EQ(lid->AttachedRigidBody(), body);
}

TEST(PhysicsTypesTest, BadValuesAreReportedWithTheirPlace) {
    struct Case {
        const char* Component;
        const char* Expected;
    };
    const Case cases[] = {
        {R"({"type": "RigidBody", "FreezeRotation": "W"})", "field 'FreezeRotation'"},
        {R"({"type": "RigidBody", "Interpolation": true})", "field 'Interpolation'"},
        {R"({"type": "CapsuleCollider", "Direction": "Up"})", "field 'Direction'"},
        {R"({"type": "BoxCollider", "Size": [1, 2]})", "field 'Size'"},
        {R"({"type": "SphereCollider", "Radius": "big"})", "field 'Radius'"},
    };
    for (const Case& c : cases) {
        Physics::Testing::PhysicsScene scene;
        Platform::Testing::ContentFixture content(Types());
        content.Write("bad.json", std::string(R"({"name": "Bad", "components": [)") + c.Component + "]}");
        EXPECT_EQ(content.Instantiate(scene.rt.GetEngine(), "bad.json"), nullptr) << c.Component;
        const std::string problems = content.ProblemText();
        EXPECT_NE(problems.find("bad.json: object 'Bad'"), std::string::npos) << problems;
        EXPECT_NE(problems.find(c.Expected), std::string::npos) << c.Component << "\n" << problems;
    }
}

TEST(PhysicsTypesTest, ADynamicBodyFromContentComesToRestOnAStaticFloor) {
    Physics::Testing::PhysicsScene scene;
    Platform::Testing::ContentFixture content(Types());
    content.Write("yard.json", R"({
      "name": "Yard",
      "children": [
        {"name": "Floor", "transform": {"position": [0, -0.25, 0], "scale": [10, 0.5, 10]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "Ball", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "RigidBody", "Mass": 0}, {"type": "SphereCollider", "Radius": 0.5}]}
      ]
    })");
    SceneObject* yard = content.Instantiate(scene.rt.GetEngine(), "yard.json");
    ASSERT_NE(yard, nullptr) << content.ProblemText();
    Transform& ball = *yard->GetTransform().Find("Ball");
    scene.rt.StepSeconds(3.0);
    // The scaled floor's top is at 0; a mass of 0 from content is raised to a tiny positive mass,
    // so the ball still falls instead of hanging as a static body.
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.05f);
    EXPECT_GT(ball.Object().GetComponent<RigidBody>()->Mass(), 0.0f);
}

} // namespace
