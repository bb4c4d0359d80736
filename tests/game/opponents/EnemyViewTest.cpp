/*
 * Checks how the enemy's looks follow its brain, using the real enemy template on a small baked
 * floor. The bot's path target and events go in; animator states, body directions, rig weights and
 * the indicator's scale are read back. The view system runs beside the bot systems of BotScene, so
 * every change needs steps unless the view answers an event directly.
 */
#include "game/opponents/CEnemyView.h"
#include "game/opponents/ESEnemyView.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Rig.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Colliders.h"
#include "tests/game/app/GameContent.h"
#include "tests/game/opponents/BotScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::Components;

namespace {

/// The game's enemy on a 40 m floor with a baked mesh, the player 30 m away (near enough for the
/// bot's agent to run, too far to be noticed).
struct ViewScene : Ketch::Testing::BotScene {
    // The base class is built first, so the runtime this refers to already exists.
    Ketch::Testing::GameContent content{rt.GetEngine()};
    CBot* bot = nullptr;
    CEnemyView* view = nullptr;
    Animation::Animator* anim = nullptr;

    // The order matters: the floor must stand before the bake, and the mesh must exist before the
    // enemy with its agent is created. Ready comes last, so the tests begin with settled
    // components.
    ViewScene() {
        Engine& engine = rt.GetEngine();
        {
            Engine::BuildScope scope(engine);
            rt.Create("ViewSystem").AddComponent<Ketch::Systems::ESEnemyView>();
        }
        SceneObject& level = rt.Create("Level");
        SceneObject& floor = rt.Create("Floor", &level.GetTransform());
        // The same layer number goes into WalkableLayers below; if they differed, the bake would
        // leave this floor out.
        floor.SetLayer(3);
        // The box is 1 m high, so a centre at -0.5 puts its top at y = 0, where the enemy is
        // placed. It reaches 20 m each way, which leaves room for runs to z = 15; the player at x
        // = 30 is off it and serves only as a distance.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Physics::BoxCollider>().SetSize({40, 1, 40});
        Navigation::NavMeshSettings settings;
        settings.WalkableLayers = Physics::MaskOf(3);
        Navigation::NavigationWorld::Of(engine).Bake(level, settings);
        Player({30, 0, 0});
        SceneObject& enemy = content.Library.LoadTemplate("characters/Enemy.json")
                                 ->Instantiate(engine, Vec3(0.0f), kIdentityRotation);
        bot = enemy.GetComponent<CBot>();
        view = enemy.GetComponent<CEnemyView>();
        anim = view->Anim.Get();
        Ready();
    }
    void RunTo(const Vec3& to) { bot->CurrentPathTarget.SetValue(to); }
    // A state also counts while it is still being blended in, so during a transition this can be
    // true for two states at once.
    bool In(std::string_view state) const {
        return anim->GetCurrentAnimatorStateInfo(0).IsName(state) ||
               (anim->IsInTransition(0) && anim->GetNextAnimatorStateInfo(0).IsName(state));
    }
    float Scale() const { return view->AgroIndicatorViewRT->GetTransform().LocalScale().x; }
};

// The bot's speed is zero throughout; only the threshold moves. At 0 the speed equals it and the
// run starts, so the comparison includes the limit, and 1e-4 is enough to bring the idle back.
TEST(EnemyViewTest, AStandingBotRunsOnlyFromTheThresholdOn) {
    ViewScene s;
    ASSERT_TRUE(s.anim);
    EXPECT_TRUE(s.In("_idle_notInCombat"));
    s.view->RunThreshold = 0.0f; // standing still reaches it exactly
    s.rt.Step(2);
    EXPECT_TRUE(s.In("_run"));
    s.view->RunThreshold = 1e-4f;
    s.rt.Step(2);
    EXPECT_TRUE(s.In("_idle_notInCombat"));
    EXPECT_FLOAT_EQ(s.anim->GetFloat("speed"), 1.0f);
}

TEST(EnemyViewTest, RunningAwayWhileAimingBehindTurnsTheLegsAndRunsThemBackwards) {
    ViewScene s;
    ASSERT_TRUE(s.bot->NMAgentEnabled.Value());
    SceneObject& behind = s.rt.Create("Behind");
    behind.GetTransform().SetPosition({0, 0, -10});
    // The target is set by hand behind a run towards +z, so aim and movement point opposite ways.
    // The player is too far away to be noticed, so the bot keeps to the given path.
    s.Targeting(*s.bot).CurrentTarget.SetValue(Ref<CTarget>(&behind.AddComponent<CTarget>()));
    s.RunTo({0, 0, 15});
    s.rt.StepSeconds(1.5);
    ASSERT_GT(s.view->CurrentVelocity.z, 1.0f);
    EXPECT_TRUE(s.In("_run"));
    EXPECT_LT(s.anim->GetFloat("speed"), 0.0f);
    EXPECT_LT(s.view->CurrentBottomPartDir.z, -0.9f); // legs face back along the run
    EXPECT_LT(s.view->CurrentUpperPartDir.z, -0.9f);  // the guns at the target
    // Aiming ahead, the legs face forward and run forwards.
    behind.GetTransform().SetPosition({0, 0, 40});
    s.rt.StepSeconds(0.5);
    EXPECT_GT(s.anim->GetFloat("speed"), 0.0f);
    EXPECT_GT(s.view->CurrentBottomPartDir.z, 0.9f);
}

TEST(EnemyViewTest, TheIndicatorPopsOncePerShowingAndAgainAfterItHid) {
    ViewScene s;
    SceneObject& indicator = *s.view->AgroIndicatorO;
    EXPECT_FALSE(indicator.ActiveSelf());
    s.bot->NoticedPlayer.OnNext();
    EXPECT_TRUE(indicator.ActiveSelf());
    EXPECT_EQ(s.Scale(), 0.0f);
    s.rt.StepSeconds(0.2);
    const float grown = s.Scale();
    EXPECT_GT(grown, 0.9f);
    // A restart would put the scale back to 0, and one step could not bring it above 0.9 again.
    s.bot->NoticedPlayer.OnNext(); // while showing: nothing starts again
    s.rt.Step();
    EXPECT_GT(s.Scale(), 0.9f);
    const CEnemyView& v = *s.view;
    // Two scale-up and scale-down times are allowed where one showing needs one of each, so the
    // wait ends well after the indicator has hidden.
    s.rt.StepSeconds(v.AIAnimationStartDelay + 2.0f * (v.AIScaleUpDuration + v.AIScaleDownDuration) +
                     v.AIShowDuration);
    EXPECT_FALSE(indicator.ActiveSelf());
    s.bot->NoticedPlayer.OnNext();
    EXPECT_TRUE(indicator.ActiveSelf());
    EXPECT_EQ(s.Scale(), 0.0f);
}

TEST(EnemyViewTest, AHitWhileRunningReturnsToTheRunJustBeforeTheReactionEnds) {
    ViewScene s;
    s.RunTo({0, 0, 15});
    s.rt.StepSeconds(0.5);
    ASSERT_TRUE(s.In("_run"));
    Animation::ClipPtr reported;
    Rx::DisposableBag bag;
    s.view->AnimatorTransition.Subscribe([&](const Animation::ClipPtr& c) { reported = c; }).AddTo(bag);
    s.view->PlayHitReaction.OnNext();
    EXPECT_TRUE(s.In("_hitReaction_run"));
    EXPECT_EQ(s.view->HeadAimRig->Weight, 0.0f);
    s.rt.Step();
    ASSERT_TRUE(reported);
    // The return is timed from the length of the clip that the view reported. The test looks 0.05
    // s short of that moment, where no blend to the run may have begun, and then steps 0.1 s to
    // land 0.05 s past it; the step already taken adds one frame to both.
    const double back = reported->Length - Ketch::Systems::ESEnemyView::kHitReturnEarly;
    s.rt.StepSeconds(back - 0.05);
    // Only the next state is examined, because a blend from the run into the reaction could still
    // name the run as the current one.
    EXPECT_FALSE(s.anim->IsInTransition(0) && s.anim->GetNextAnimatorStateInfo(0).IsName("_run"));
    s.rt.StepSeconds(0.1);
    EXPECT_TRUE(s.In("_run"));
    EXPECT_EQ(s.view->HeadAimRig->Weight, 1.0f);
}

} // namespace
