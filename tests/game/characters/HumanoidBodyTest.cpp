// The humanoid body component: a character template from content builds its bones, animator and
// ragdoll on creation, and stands on a floor with the template's own body and capsule.

#include "game/characters/HumanoidBody.h"
#include "game/characters/CharacterTypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Characters;

namespace {

// Fills one registry for all tests on the first call. The comma expression runs the four
// registrations in order and ends in true, and as the initialiser of a static it runs only once,
// so no type is registered twice.
const Assets::TypeRegistry& Types() {
    static Assets::TypeRegistry registry;
    static const bool filled =
        (Animation::RegisterTypes(registry), Physics::RegisterTypes(registry),
         Render::RegisterTypes(registry), Ketch::Characters::RegisterTypes(registry), true);
    (void)filled;
    // Handed out by reference to a static, so it outlives every content fixture built on it.
    return registry;
}

// The capsule is 1.8 high with its centre at 0.9, so its lower end is at 0 and the root sits at
// the character's feet. %TEAM% is filled in by Load.
constexpr const char* kCharacter = R"({
  "name": "Hero", "layer": 6,
  "components": [
    {"type": "RigidBody", "Mass": 70, "Interpolation": "Interpolate", "FreezeRotation": "All"},
    {"type": "CapsuleCollider", "Height": 1.8, "Radius": 0.35, "Center": [0, 0.9, 0]},
    {"type": "HumanoidBody", "Team": "%TEAM%", "Controller": {"asset": "characters/player_animator.json"}},
    {"type": "BlobShadow"}
  ]
})";

// Pairs a runtime with a content folder of its own, into which the real animation data is copied.
struct CharacterScene {
    Testing::TestRuntime rt;
    Testing::ContentFixture content{Types()};
    CharacterScene() {
        // The real animator and its clips.
        const std::filesystem::path real = std::filesystem::path(KETCH_SOURCE_DIR) / "content";
        // Copied under the same folder names, so that the controller path in the template above
        // resolves as it does in the real content.
        for (const char* folder : {"animations", "characters"})
            std::filesystem::copy(real / folder, content.Dir() / folder,
                                  std::filesystem::copy_options::recursive);
        // Read straight from the source tree and not from the copy. It must come before a
        // character is made, so that the bodies are simulated under the project's settings.
        Physics::PhysicsWorld::Of(rt.GetEngine()).LoadSettings((real / "project/physics.json").string());
    }
    // Writes the template with the given team and builds the character from it. A null result
    // means the content could not be turned into an object, and the problem text then tells why.
    SceneObject* Load(const char* team) {
        // Works on a copy, so the placeholder is there again for the next call.
        std::string text = kCharacter;
        // 6 is the length of the placeholder. If it were missing from the template, replace would
        // throw std::out_of_range.
        text.replace(text.find("%TEAM%"), 6, team);
        content.Write("hero.json", text);
        return content.Instantiate(rt.GetEngine(), "hero.json");
    }
};

TEST(HumanoidBodyTest, BuildsBonesAnimatorAndRagdollUnderTheTemplatesRoot) {
    CharacterScene s;
    SceneObject* hero = s.Load("Player");
    ASSERT_NE(hero, nullptr) << s.content.ProblemText();
    const HumanoidCharacter& c = hero->GetComponent<HumanoidBody>()->Character();
    ASSERT_NE(c.Root, nullptr);
    // The character's root is the child named Model and not the template's own object, which keeps
    // the physics body.
    EXPECT_EQ(&c.Root->GetTransform(), hero->GetTransform().Find("Model"));
    EXPECT_NE(hero->GetTransform().Find("Model/Body/Hips/UpperBody/Spine/Chest/Neck/Head"), nullptr);
    ASSERT_NE(c.Anim, nullptr);
    ASSERT_NE(c.Anim->Controller(), nullptr) << "from the controller asset";
    EXPECT_NE(c.Ragdoll, nullptr);
    EXPECT_NE(c.RightGun, nullptr);
    // The template's root keeps its own body and capsule; the bones have their kinematic ones.
    EXPECT_NE(hero->GetComponent<Physics::RigidBody>(), nullptr);
    EXPECT_NE(hero->GetComponent<Physics::CapsuleCollider>(), nullptr);
    EXPECT_EQ(hero->Layer(), 6);
    // One shadow: the root's, not also the hips'.
    std::vector<Render::BlobShadow*> shadows;
    hero->GetComponentsInChildren<Render::BlobShadow>(shadows);
    // Counts the enabled shadows only, so one that exists on the hips but is switched off does not
    // fail the test.
    int on = 0;
    for (auto* shadow : shadows)
        on += shadow->Enabled();
    EXPECT_EQ(on, 1);

    // On a floor the character stands and idles: the ragdoll's bones do not push its body about.
    SceneObject& floor = s.rt.Create("Floor");
    // The box is 1 high and centred at -0.5, so its top is at height 0, level with the character's
    // feet.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<Physics::BoxCollider>().SetSize({20, 1, 20});
    floor.SetLayer(3);
    // Long enough for a push from the bones to show up as drift, and for the animator to settle in
    // its idle state.
    s.rt.StepSeconds(2.0);
    // A capsule that sank in or was lifted by its own bones would leave this range.
    EXPECT_NEAR(hero->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_NEAR(hero->GetTransform().Position().x, 0.0f, 0.05f);
    EXPECT_EQ(c.Anim->GetCurrentAnimatorStateInfo().Name, "Idle");
}

TEST(HumanoidBodyTest, TheTeamPicksTheShirtColour) {
    for (const char* team : {"Player", "Enemy"}) {
        CharacterScene s;
        SceneObject* hero = s.Load(team);
        ASSERT_NE(hero, nullptr) << s.content.ProblemText();
        // The shirt is looked up below the chest bone, so the path must match the hierarchy that
        // the body builds.
        Transform* chest = hero->GetTransform().Find("Model/Body/Hips/UpperBody/Spine/Chest");
        ASSERT_NE(chest, nullptr);
        std::vector<Render::MeshRenderer*> meshes;
        chest->Object().GetComponentsInChildren<Render::MeshRenderer>(meshes);
        // Stops the test here because front() on an empty vector is undefined.
        ASSERT_FALSE(meshes.empty());
        // The first mesh found under the chest is taken as the shirt. The checks below compare
        // blue with red by a margin of 0.3, so the exact shade may change but the two teams must
        // stay clearly apart.
        const Color shirt = meshes.front()->GetMaterial()->GetColor(Render::Material::MainColorId());
        if (std::string_view(team) == "Player")
            EXPECT_GT(shirt.b, shirt.r + 0.3f) << "blue";
        else
            EXPECT_GT(shirt.r, shirt.b + 0.3f) << "red";
    }
}

} // namespace
