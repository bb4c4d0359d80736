/*
 * Plays the character demo scene for 1440 frames and checks that the player's animator passes
 * through the expected states before its ragdoll takes over. The types are registered before
 * content is read, and the library is attached to the engine before the scene loads, because the
 * scene takes its animators from there. The renderer runs on a null backend, so the draw path is
 * exercised without a window.
 */
#include "game/demos/CharacterDemo.h"
#include "game/characters/CharacterTypes.h"
#include "game/characters/HumanoidSkeleton.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <set>

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Demos;

namespace {

TEST(CharacterDemoTest, ThePlayerGoesThroughItsStatesAndEndsAsARagdollOnTheGround) {
    Assets::TypeRegistry types;
    Animation::RegisterTypes(types);
    Ketch::Characters::RegisterTypes(types);
    Assets::ContentLibrary content(std::filesystem::path(KETCH_SOURCE_DIR) / "content", types);
    Testing::TestRuntime rt;
    content.Attach(rt.GetEngine()); // the animators come from the content files
    Render::Renderer renderer(rt.GetEngine(), std::make_unique<Render::NullBackend>());
    RegisterCharacterDemo(rt.GetEngine());
    ASSERT_TRUE(rt.GetEngine().LoadSceneNow(kCharacterDemoScene)) << rt.LogText();

    SceneObject* player = rt.GetEngine().FindObject("Player");
    ASSERT_TRUE(player);
    Animator& animator = *player->GetComponent<Animator>();
    // Collects names over the whole run, so the test depends on which states occur and not on
    // their order or exact timing.
    std::set<std::string> seen;
    for (int frame = 0; frame < 60 * 24; ++frame) {
        rt.Step();
        // Once the ragdoll is on, the animator is disabled and its state no longer describes the
        // body, so those frames are skipped.
        if (animator.Enabled()) seen.insert(std::string(animator.GetCurrentAnimatorStateInfo().Name));
    }
    for (const char* state : {"Idle", "Run", "RunAim", "HitRun", "HitIdle", "Dance1", "Dance2", "Dance3",
                              "ShotJump", "Disappointed"})
        EXPECT_TRUE(seen.count(state)) << state;
    EXPECT_TRUE(player->GetComponent<Ragdoll>()->RagdollActive());
    EXPECT_LT(player->GetTransform().Find("Body/Hips")->Position().y, 0.4f);
    // The null backend shows no picture, but draw calls are still counted, which proves that the
    // scene reached the renderer.
    EXPECT_GT(renderer.Stats().DrawCalls, 0u);
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
    EXPECT_EQ(rt.Warnings(), 0u) << rt.LogText();
}

} // namespace
