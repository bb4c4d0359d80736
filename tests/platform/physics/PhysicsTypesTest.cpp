// Bodies and colliders authored as content: fields, bad values, and a content-built scene that
// simulates.

#include "platform/physics/PhysicsTypes.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/ContentFixture.h"

#include <gtest/gtest.h>

using namespace Platform;
using Platform::Physics::BoxCollider;
using Platform::Physics::CapsuleCollider;
using Platform::Physics::Interpolation;
using Platform::Physics::kRotationX;
using Platform::Physics::kRotationZ;
using Platform::Physics::RigidBody;
using Platform::Physics::SphereCollider;

namespace {

const Assets::TypeRegistry& Types() {
    static Assets::TypeRegistry registry;
    static const bool filled = (Physics::RegisterTypes(registry), true);
    (void)filled;
    return registry;
}

TEST(PhysicsTypesTest, BodiesAndCollidersReadTheirFields) {
    Physics::Testing::PhysicsScene scene;
    Platform::Testing::ContentFixture content(Types());
    content.Write("crate.json", R"({
      "name": "Crate", "layer": 6,
      "components": [
        {"type": "RigidBody", "Mass": 70, "IsKinematic": true, "UseGravity": false, "Drag": 0.2,
         "AngularDrag": 0.3, "Interpolation": "Interpolate", "FreezeRotation": "XZ"},
        {"type": "CapsuleCollider", "Height": 1.8, "Radius": 0.35, "Center": [0, 0.9, 0], "Direction": "Z",
         "IsTrigger": true, "Friction": 0.1, "Bounciness": 0.5},
        {"type": "SphereCollider", "Radius": 0.25, "enabled": false}
      ],
      "children": [{"name": "Lid", "components": [{"type": "BoxCollider", "Size": [2, 0.5, 3]}]}]
    })");
    SceneObject* crate = content.Instantiate(scene.rt.GetEngine(), "crate.json");
    ASSERT_NE(crate, nullptr) << content.ProblemText();

    auto* body = crate->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), 70.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_FLOAT_EQ(body->Drag(), 0.2f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 0.3f);
    EXPECT_EQ(body->GetInterpolation(), Interpolation::Interpolate);
    EXPECT_EQ(body->FrozenRotation(), kRotationX | kRotationZ);

    auto* capsule = crate->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.8f);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.35f);
    EXPECT_EQ(capsule->Center(), Vec3(0, 0.9f, 0));
    EXPECT_EQ(capsule->Direction(), CapsuleCollider::Axis::Z);
    EXPECT_TRUE(capsule->IsTrigger());
    EXPECT_FLOAT_EQ(capsule->Friction(), 0.1f);
    EXPECT_FLOAT_EQ(capsule->Bounciness(), 0.5f);
    EXPECT_FALSE(crate->GetComponent<SphereCollider>()->Enabled());

    auto* lid = crate->GetTransform().Find("Lid")->Object().GetComponent<BoxCollider>();
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->Size(), Vec3(2, 0.5f, 3));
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
