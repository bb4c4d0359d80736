/*
 * Checks how the player character looks in each situation: its animation state, rig weights,
 * avatar turn, arm kicks and indicator fades. The scene loads the real character but has only the
 * view systems, so the tests play the part of the rest of the game by writing the body's velocity,
 * the current target, the jump flag and the damage and shot events. After a write the runtime is
 * usually stepped, and the result is read from the animator, the constraint weights and the
 * transforms. Most tests must first start a round, because the character begins in its showcase
 * state.
 */
#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CPlayerView.h"
#include "game/player/CTarget.h"
#include "game/player/CombatEvents.h"
#include "game/player/ESPlayerIndicators.h"
#include "game/player/ESPlayerShotJumpView.h"
#include "game/player/ESPlayerView.h"
#include "platform/animation/Animator.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/Rig.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Random.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

using namespace Platform;
using namespace Ketch::Components;
using Ketch::Systems::ESPlayerShotJumpView;

namespace {

/// The game's player character, floating (no gravity, so a set velocity is its run), with the three
/// view systems and the jump component; nothing else moves it.
struct ViewScene {
    Testing::TestRuntime rt;
    // Built from the runtime's engine, so it has to be declared after the runtime and goes away
    // before it.
    Ketch::Testing::GameContent content{rt.GetEngine()};
    SceneObject* player = nullptr;
    CPlayerView* view = nullptr;
    CPlayerIndicators* indicators = nullptr;
    CPlayerShotJump* jump = nullptr;
    Animation::Animator* anim = nullptr;
    Physics::RigidBody* body = nullptr;
    // Declared last and so destroyed first: subscriptions end while the objects they listen to
    // still exist.
    Rx::DisposableBag bag;

    ViewScene() {
        Engine& engine = rt.GetEngine();
        {
            // The systems come to life when this scope closes, before the character is
            // instantiated.
            Engine::BuildScope scope(engine);
            SceneObject& systems = rt.Create("Systems");
            systems.AddComponent<Ketch::Systems::ESPlayerView>();
            systems.AddComponent<Ketch::Systems::ESPlayerShotJumpView>();
            systems.AddComponent<Ketch::Systems::ESPlayerIndicators>();
        }
        player = &content.Library.LoadTemplate("characters/Player.json")
                      ->Instantiate(engine, Vec3(0.0f), kIdentityRotation);
        jump = player->GetComponent<CPlayerShotJump>(); // the template carries it
        view = player->GetComponent<CPlayerView>();
        indicators = player->GetComponent<CPlayerIndicators>();
        body = player->GetComponent<Physics::RigidBody>();
        body->SetUseGravity(false);
        anim = view->Anim.Get();
        rt.Step(3);
    }
    // Announces the round, which takes the view from Showcase to Gameplay; the step lets the
    // systems respond.
    void Play() {
        CombatEvents::RoundStarted().OnNext();
        rt.Step();
    }
    // Writes the velocity again before every frame, so nothing that slows the body between frames
    // can change the run being tested.
    void Run(const Vec3& velocity, double seconds) {
        for (double t = 0.0; t < seconds; t += Testing::TestRuntime::kFrameTime) {
            body->SetVelocity(velocity);
            rt.Step();
        }
    }
    // During a transition the state being entered counts, not the one being left. A test can
    // therefore ask for the new clip one frame after a change, without waiting for the blend to
    // end.
    bool In(std::string_view state) const {
        return anim->IsInTransition(0) ? anim->GetNextAnimatorStateInfo(0).IsName(state)
                                       : anim->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    // Only places a target in the world; the view takes no notice until Aim makes it the current
    // one.
    CTarget& Enemy(const Vec3& at) {
        SceneObject& o = rt.Create("Enemy");
        o.GetTransform().SetPosition(at);
        return o.AddComponent<CTarget>();
    }
    // Writes the current target directly, as no targeting system runs in this scene. Null means
    // that the target was lost.
    void Aim(CTarget* target) {
        player->GetComponent<CTargeting>()->CurrentTarget.SetValue(Ref<CTarget>(target));
    }
    float AimRig() const { return view->AimRig->Weight; }
    float Speed() const { return anim->GetFloat("speed"); }
    // The avatar's turn relative to the character, with any tilt removed. A half turn may read as
    // 180 or -180, so callers compare the absolute value.
    float AvatarYaw() const {
        const Vec3 f = view->AnimationAvatarBase->GetTransform().Forward();
        return Math::SignedAngle(player->GetTransform().Forward(), {f.x, 0.0f, f.z}, kUp);
    }
    // The unsigned angle on the ground plane between where the upper body points and the given
    // point. Zero is a perfect aim, whatever the difference in height.
    float UpperHeadingTo(const Vec3& point) const {
        const Transform& upper = view->BodyPart->GetTransform();
        Vec3 f = upper.Forward(), to = point - upper.Position();
        f.y = to.y = 0.0f;
        return Math::Angle(f, to);
    }
    float ArrowAlpha() const { return indicators->MovementIndicatorSR->GetColor().a; }
    float BarAlpha() const { return indicators->HealthBarCG->Alpha; }
    // The shot kick is a rotation about this one local axis.
    float RightKick() const { return view->RightArmAimTarget->GetTransform().LocalEulerAngles().z; }
};

TEST(PlayerViewTest, EachStatePlaysItsClipAndTheIndicatorsShowOnlyInPlay) {
    ViewScene s;
    ASSERT_TRUE(s.anim && s.indicators->MovementIndicatorSR && s.indicators->HealthBarCG) << s.rt.LogText();
    EXPECT_EQ(s.view->CurrentState.Value(), CharacterViewStates::Showcase);
    EXPECT_TRUE(s.In("Idle"));
    EXPECT_EQ(s.ArrowAlpha(), 0.0f);

    s.Play();
    EXPECT_EQ(s.view->CurrentState.Value(), CharacterViewStates::Gameplay);
    // On game time a fade would be only a tenth as far along at this scale, so an alpha already
    // past 0.2 after 0.2 s shows that the scale is ignored.
    s.rt.SetTimeScale(0.1f); // the fades run on real time
    s.rt.StepSeconds(0.2);
    EXPECT_GT(s.ArrowAlpha(), 0.2f);
    EXPECT_LT(s.ArrowAlpha(), 0.7f);
    s.rt.StepSeconds(0.4);
    EXPECT_EQ(s.ArrowAlpha(), 1.0f);
    EXPECT_EQ(s.BarAlpha(), 1.0f);
    s.rt.SetTimeScale(1.0f);

    struct Case {
        CharacterViewStates state;
        const char* clip;
    };
    for (const Case& c :
         {Case{CharacterViewStates::Dead, "Fall"}, Case{CharacterViewStates::Disappointed, "Disappointed"},
          Case{CharacterViewStates::Showcase, "Idle"}}) {
        // Every case starts from visible indicators. Without the return to Gameplay and the wait
        // for the fade in, an alpha of zero would prove nothing about the next state.
        s.view->CurrentState.SetValue(CharacterViewStates::Gameplay);
        s.rt.StepSeconds(0.6);
        s.view->CurrentState.SetValue(c.state);
        s.rt.Step();
        EXPECT_TRUE(s.In(c.clip)) << c.clip;
        s.rt.StepSeconds(0.6);
        EXPECT_EQ(s.ArrowAlpha(), 0.0f) << c.clip;
        EXPECT_EQ(s.BarAlpha(), 0.0f) << c.clip;
    }
    // A value outside the enum must be reported, and exactly once.
    s.view->CurrentState.SetValue(static_cast<CharacterViewStates>(9));
    EXPECT_EQ(s.rt.Errors("newState"), 1u);
}

TEST(PlayerViewTest, TheDanceIsOneOfThreeAtRandom) {
    ViewScene s;
    s.Play();
    // A fixed seed makes the sequence repeatable. With even odds, 30 rounds miss a given dance
    // with a chance of (2/3)^30, about 5 in a million.
    Random::Seed(7);
    std::set<std::string> danced;
    for (int round = 0; round < 30; ++round) {
        // Going back to Gameplay first makes each Dance a real change of state, and so a new pick.
        s.view->CurrentState.SetValue(CharacterViewStates::Gameplay);
        s.view->CurrentState.SetValue(CharacterViewStates::Dance);
        s.rt.Step();
        for (const char* dance : {"Dance1", "Dance2", "Dance3"})
            if (s.In(dance)) danced.insert(dance);
    }
    EXPECT_EQ(danced, (std::set<std::string>{"Dance1", "Dance2", "Dance3"}));
    EXPECT_EQ(s.view->ShotJumpRig->Weight, 0.0f);
}

TEST(PlayerViewTest, TheCycleAndItsRateFollowTheBodyAndTheTarget) {
    // The cycle's rate is the running speed over 5: 4 gives 0.8 and 6 gives 1.2. With the target
    // behind, the avatar turns half round to face it and the cycle plays in reverse, hence -1.2
    // and 180 degrees. The slow case moves at about 0.14 m/s, which still counts as standing and
    // keeps the rate at 1.
    struct Case {
        const char* name;
        Vec3 velocity;
        std::optional<Vec3> target; // none: no target
        const char* cycle;
        float speed;
        bool backwards;
    };
    const Case cases[] = {
        {"standing", {0, 0, 0}, std::nullopt, "Idle", 1.0f, false},
        {"below the threshold", {0.1f, 0, 0.1f}, std::nullopt, "Idle", 1.0f, false},
        {"running", {0, 0, 4}, std::nullopt, "Run", 0.8f, false},
        {"aiming ahead", {0, 0, 4}, Vec3(3, 0, 30), "RunAim", 0.8f, false},
        {"aiming behind", {0, 0, 6}, Vec3(-2, 0, -30), "RunAim", -1.2f, true},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no blend or held target is left from the one before.
        ViewScene s;
        s.Play();
        if (c.target) {
            CTarget& enemy = s.Enemy(*c.target);
            s.Aim(&enemy);
        }
        // Two seconds let the blends, the turn and the rig weight settle, since the weight is
        // compared exactly below.
        s.Run(c.velocity, 2.0);
        EXPECT_TRUE(s.In(c.cycle)) << c.name;
        EXPECT_NEAR(s.Speed(), c.speed, 1e-2f) << c.name;
        EXPECT_NEAR(std::abs(s.AvatarYaw()), c.backwards ? 180.0f : 0.0f, 1.0f) << c.name;
        EXPECT_EQ(s.AimRig(), c.target ? 1.0f : 0.0f) << c.name;
        if (c.target)
            EXPECT_LT(s.UpperHeadingTo(*c.target), 3.0f) << c.name << ": the upper body aims at the target";
    }
}

TEST(PlayerViewTest, ALostTargetIsHeldWhileItLivesAndADeadOneDroppedAtOnce) {
    for (const bool dies : {false, true}) {
        ViewScene s;
        s.Play();
        CTarget& enemy = s.Enemy({10, 0, 0});
        s.Aim(&enemy);
        s.rt.StepSeconds(1.0);
        ASSERT_EQ(s.AimRig(), 1.0f);
        // The target is disabled before it is taken away, so it is already dead when the view
        // hears of the loss.
        if (dies) enemy.Disable();
        s.Aim(nullptr);
        // Taken from the character, so the test follows its tuning; the checks stop 0.3 s short of
        // it.
        const float hold = s.player->GetComponent<CPlayerCamHelper>()->TargetLoseDuration;
        s.rt.StepSeconds(hold - 0.3);
        if (dies) {
            EXPECT_EQ(s.AimRig(), 0.0f) << "a dead target is dropped at once";
            EXPECT_LT(s.UpperHeadingTo({0, 0, 10}), 3.0f) << "and the upper body turns back to the run";
        } else {
            EXPECT_EQ(s.AimRig(), 1.0f) << "still aiming at the old target";
            EXPECT_LT(s.UpperHeadingTo({10, 0, 0}), 3.0f);
            s.Aim(&enemy); // seen again in time: nothing was lost
            s.Aim(nullptr);
            // Twice this wait is longer than one hold as soon as the hold exceeds 0.6 s, so the
            // rig stays up only if the second loss started the hold afresh.
            s.rt.StepSeconds(hold - 0.3);
            EXPECT_EQ(s.AimRig(), 1.0f);
            // Covers the 0.3 s left of the hold and the fade of the weight after it.
            s.rt.StepSeconds(1.0);
            EXPECT_EQ(s.AimRig(), 0.0f);
        }
    }
}

TEST(PlayerViewTest, HitsReactAndReturnButNotInAJump) {
    ViewScene s;
    s.Play();
    s.rt.StepSeconds(0.5);
    CHealth& health = *s.player->GetComponent<CHealth>();
    int reactions = 0;
    s.view->PlayHitReaction.Subscribe([&] { ++reactions; }).AddTo(s.bag);
    health.DealDamage.OnNext(10.0f);
    // No step is needed: the reaction starts inside the damage event.
    EXPECT_TRUE(s.In("HitIdle"));
    s.rt.StepSeconds(0.6); // the flinch is 0.5 s long; it hands back 0.2 s before its end
    EXPECT_TRUE(s.In("Idle"));

    // The jump gets a frame to start before the hit lands.
    s.jump->InJump.SetValue(true);
    s.rt.Step();
    health.DealDamage.OnNext(10.0f);
    s.rt.Step();
    // The count has not moved, so a hit in a jump is held back before the reaction event and not
    // merely hidden by the jump clip.
    EXPECT_EQ(reactions, 1);
    EXPECT_TRUE(s.In("ShotJump"));
}

TEST(PlayerViewTest, EveryShotKicksItsArmOutAndBackFromTheRest) {
    ViewScene s;
    s.Play();
    CBulletShooter& shooter = *s.player->GetComponent<CBulletShooter>();
    s.view->OnShotArmsMovementDuration = 0.4f;
    const float rest = s.RightKick();
    shooter.RightHandShot.OnNext();
    float highest = rest;
    // The peak may fall between two frames, so the highest value seen is kept and compared within
    // half a degree.
    for (int frame = 0; frame < 30; ++frame) {
        s.rt.Step();
        highest = std::max(highest, s.RightKick());
    }
    EXPECT_NEAR(highest, rest + s.view->RightArmOnShotZRotationChange, 0.5f);
    EXPECT_NEAR(s.RightKick(), rest, 1e-3f) << "back at rest after the whole kick";
    EXPECT_NEAR(s.view->LeftArmAimTarget->GetTransform().LocalEulerAngles().z,
                s.view->DefaultLeftArmTargetRotationEulers.z, 1e-3f)
        << "the other arm stays";
    // A second shot mid-kick starts again from the rest rotation.
    shooter.RightHandShot.OnNext();
    // Well inside the 0.4 s kick, so the arm is clearly away from rest.
    s.rt.StepSeconds(0.14);
    const float before = s.RightKick();
    shooter.RightHandShot.OnNext();
    // Read without a step. A kick carried on from the current pose would still show the old offset
    // here; a restart from rest shows much less.
    EXPECT_LT(s.RightKick() - rest, (before - rest) * 0.6f);
}

TEST(PlayerViewTest, TheLegsWeightPeaksAtItsAngleInsideTheInterval) {
    const IVec2 in{30, 150};
    struct Case {
        float angle, weight;
    };
    // The weight rises in a line from 30 to 80 and falls in a line from 80 to 150: (55 - 30) / 50
    // = 0.5, (150 - 115) / 70 = 0.5 and (150 - 149) / 70 = 0.0143. At both ends and outside them
    // it is 0.
    for (const Case& c : {Case{20, 0}, Case{30, 0}, Case{55, 0.5f}, Case{80, 1}, Case{115, 0.5f},
                          Case{149, 0.0143f}, Case{150, 0}, Case{170, 0}})
        EXPECT_NEAR(ESPlayerShotJumpView::LegsWeight(c.angle, in, 80.0f), c.weight, 1e-3f) << c.angle;
    // The body's weight only rises, from 0 at 15 to 1 at 90, and then stays there: (52.5 - 15) /
    // 75 = 0.5.
    for (const Case& c : {Case{10, 0}, Case{15, 0}, Case{52.5f, 0.5f}, Case{90, 1}, Case{120, 1}})
        EXPECT_NEAR(ESPlayerShotJumpView::BodyWeight(c.angle, 15.0f, 90.0f), c.weight, 1e-3f) << c.angle;
}

TEST(PlayerViewTest, TheJumpPosesTowardsTheFirstTargetAndTurnsBeforeLanding) {
    ViewScene s;
    s.Play();
    CPlayerView& v = *s.view;
    // A target 90 degrees to the right: the body aims fully, the legs a little past their peak, and
    // the aim waits for the rig's start.
    CTarget& enemy = s.Enemy({10, 0, 0});
    s.rt.StepSeconds(0.5);
    s.jump->InJump.SetValue(true);
    s.rt.Step();
    EXPECT_TRUE(s.In("ShotJump"));
    EXPECT_EQ(s.AimRig(), 0.0f);
    // Set only after the jump has begun, so this is the first target the jump sees.
    s.Aim(&enemy);
    s.rt.StepSeconds(0.1);
    EXPECT_EQ(v.ShotJumpRig->Weight, 0.0f) << "a target far round waits for the rig's start";
    EXPECT_GT(v.ShotJumpBodyAC->Weight, 0.0f) << "the body turns at once";
    EXPECT_LT(v.ShotJumpBodyAC->Weight, 1.0f);
    EXPECT_EQ(v.ShotJumpLegsAC->Weight, 0.0f);
    // The start time and the damping time together, on top of the 0.1 s already run, take every
    // weight to its final value.
    s.rt.StepSeconds(v.ShotJumpRigStartTime + v.ShotJumpWeightsDumpTime);
    EXPECT_EQ(v.ShotJumpBodyAC->Weight, 1.0f);
    EXPECT_EQ(v.ShotJumpRig->Weight, 1.0f);
    // 90 degrees lies past the peak of 80, on the falling side; with an interval of 30 to 150 that
    // is 60 / 70, about 0.86.
    EXPECT_NEAR(v.ShotJumpLegsAC->Weight,
                ESPlayerShotJumpView::LegsWeight(90.0f, v.ShotJumpLegsAimInAngles, 80.0f), 1e-3f);
    const Vec3 aim = v.ShotJumpAimTarget->GetTransform().Position();
    EXPECT_NEAR(aim.x, 10.0f, 1e-3f);
    EXPECT_NEAR(aim.z, 0.0f, 1e-3f);

    // The turn towards the target ends before the landing.
    s.rt.StepSeconds(v.ShotJumpRecoverRotationStartTime + v.ShotJumpRecoverRotationDuration);
    // The whole character now faces +X, where the target stands, and not just its upper body.
    EXPECT_NEAR(s.player->GetTransform().Forward().x, 1.0f, 1e-3f);
    EXPECT_LT(v.ShotJumpRig->Weight, 0.1f) << "the jump aiming is over";

    // The jump lasts until the test clears this flag, so the checks above all ran in the air.
    s.jump->InJump.SetValue(false);
    s.rt.Step();
    EXPECT_EQ(v.ShotJumpRig->Weight, 0.0f);
    EXPECT_TRUE(s.In("Idle"));
    s.rt.StepSeconds(0.5);
    // The target stayed current through the jump, so the ordinary aim returns without a new one
    // being set.
    EXPECT_EQ(s.AimRig(), 1.0f) << "the aim rig is back with the target";
}

} // namespace
