/*
 * Drives a bot through its whole life in a headless scene: noticing, chasing, shooting,
 * patrolling, switching off with distance, walking and dying. A case places the player and the
 * bots, sets their fields, and calls Ready so that the systems pick everything up. It then forces
 * a state, a target or an event and steps the runtime to let the systems react. No scan runs, so a
 * bot sees the player only after Sees has said so. Cases that raise an event by hand and check
 * without a step rely on the subscriber reacting at once.
 */
#include "game/app/Events.h"
#include "platform/core/Random.h"
#include "tests/game/opponents/BotScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::Components;
using Ketch::Testing::BotScene;
using S = BehaviorState;

namespace {

// The std::string return makes the assertions compare and print state names, so a failed case
// reads as words rather than as enum values.
std::string Name(S s) {
    return BehaviorStateName(s);
}

// The distances come from BotScene: notice at 10 m, shoot at 5 m, give up at 15 m. Values on a
// limit and 0.01 m past it pin which comparisons are strict: 10.0 still notices, while 5.0 does
// not yet shoot and 15.0 does not yet give up.
TEST(BotBehaviorTest, TheStateTableWithItsBoundaries) {
    struct Case {
        const char* what;
        S from;
        float distance;
        bool sees, followable;
        S to;
        // The default repeats the scene's own ChaseEndDist, so only a row that needs another limit
        // names one.
        float chaseEnd = 15.0f;
    };
    // In the chase-end row 4.5 m is inside ShootDist but beyond the shortened limit of 4 m, so
    // both rules apply and giving up must win. Its player is unfollowable because two steps are
    // run: back in Patrol at 4.5 m, a followable one could be noticed again before the check.
    const Case cases[] = {
        {"notices at AgroDist exactly", S::Patrol, 10.0f, true, true, S::AgroStart},
        {"does not notice beyond it", S::Patrol, 10.01f, true, true, S::Patrol},
        {"does not notice without a target", S::Patrol, 3.0f, false, true, S::Patrol},
        {"does not notice an unfollowable player", S::Patrol, 3.0f, true, false, S::Patrol},
        {"keeps chasing at ShootDist exactly", S::Chase, 5.0f, true, true, S::Chase},
        {"shoots inside ShootDist", S::Chase, 4.99f, true, true, S::Shoot},
        {"does not shoot without a target", S::Chase, 3.0f, false, true, S::Chase},
        {"keeps chasing at ChaseEndDist exactly", S::Chase, 15.0f, true, true, S::Chase},
        {"gives up beyond ChaseEndDist", S::Chase, 15.01f, true, true, S::Patrol},
        {"chase end wins over shooting", S::Chase, 4.5f, true, false, S::Patrol, 4.0f},
        {"keeps shooting at ShootDist exactly", S::Shoot, 5.0f, true, true, S::Shoot},
        {"chases again beyond ShootDist", S::Shoot, 5.01f, true, true, S::Chase},
        {"chases again when the target is lost", S::Shoot, 3.0f, false, true, S::Chase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each row keeps timers, targets and states from leaking into the next
        // one.
        BotScene s;
        s.Player({c.distance, 0, 0});
        CBot& bot = s.Bot("Bot", {0, 0, 0});
        bot.ChaseEndDist = c.chaseEnd;
        s.Ready();
        s.player->GetComponent<CPlayer>()->NotFollowable = !c.followable;
        s.Sees(bot, c.sees);
        // Forced last, after Ready and after the sight is set, so the first step already judges
        // the row's state with all its inputs in place.
        bot.CurrentBehaviorState.SetValue(c.from);
        s.rt.Step(2);
        EXPECT_EQ(Name(bot.CurrentBehaviorState.Value()), Name(c.to));
    }
}

// The player starts 8 m away, inside the 10 m notice range but outside the 5 m shooting range, so
// the bot has to pass through AgroStart and Chase before it can fire.
TEST(BotBehaviorTest, NoticingStopsTurnsWaitsThenChasesAndOnlyTheShootStateFires) {
    BotScene s;
    s.Player({0, 0, -8});
    CBot& bot = s.Bot("Bot", {0, 0, 0});
    auto& shooter = *bot.GetComponent<CBulletShooter>();
    int noticed = 0;
    // Declared after the counter and the scene, so it is destroyed before both and the
    // subscription does not outlive what it refers to.
    Rx::DisposableBag bag;
    bot.NoticedPlayer.Subscribe([&] { ++noticed; }).AddTo(bag);
    s.Ready();
    EXPECT_FALSE(shooter.CanShoot);
    s.Sees(bot, true);
    s.rt.Step();
    ASSERT_EQ(Name(bot.CurrentBehaviorState.Value()), "AgroStart");
    EXPECT_EQ(noticed, 1);
    EXPECT_EQ(bot.CurrentPathTarget.Value(), Vec3(0.0f)); // stops where it stands
    s.rt.Step();
    EXPECT_NEAR(bot.GetTransform().Forward().z, -1.0f, 1e-4f); // faces the player
    // AgroDelay is 0.5 s: after 0.4 s the bot must still wait, and the next 0.15 s bring the total
    // to 0.55 s, past the delay.
    s.rt.StepSeconds(0.4);
    EXPECT_EQ(Name(bot.CurrentBehaviorState.Value()), "AgroStart");
    s.rt.StepSeconds(0.15);
    ASSERT_EQ(Name(bot.CurrentBehaviorState.Value()), "Chase");
    EXPECT_FALSE(shooter.CanShoot);
    EXPECT_EQ(bot.CurrentPathTarget.Value(), Vec3(0, 0, -8)); // runs at the player
    // 4 m is under ShootDist, so a single step is enough to go from Chase to Shoot.
    s.MovePlayer({0, 0, -4});
    s.rt.Step();
    ASSERT_EQ(Name(bot.CurrentBehaviorState.Value()), "Shoot");
    EXPECT_TRUE(shooter.CanShoot);
    EXPECT_EQ(noticed, 1);
}

// The player moves 0.1 m each frame, and the path target shows when the bot last looked. Frames 0,
// 3 and 6 take the new positions 8.0, 8.3 and 8.6; the frames between keep the older point. The
// player stays between 5 m and 15 m away, so the chase neither ends nor turns into shooting.
TEST(BotBehaviorTest, AChaseReplansOnEveryThirdFrame) {
    BotScene s;
    s.Player({0, 0, 8});
    CBot& bot = s.Bot("Bot", {0, 0, 0});
    s.Ready();
    bot.CurrentBehaviorState.SetValue(S::Chase);
    std::vector<float> seen;
    for (int frame = 0; frame < 7; ++frame) {
        s.MovePlayer({0, 0, 8.0f + 0.1f * float(frame)});
        s.rt.Step();
        seen.push_back(bot.CurrentPathTarget.Value().z);
    }
    // Indices 2 and 5 are the last frames before a replan, where a shorter interval would already
    // show a newer position.
    EXPECT_FLOAT_EQ(seen[0], 8.0f);
    EXPECT_FLOAT_EQ(seen[2], 8.0f);
    EXPECT_FLOAT_EQ(seen[3], 8.3f);
    EXPECT_FLOAT_EQ(seen[5], 8.3f);
    EXPECT_FLOAT_EQ(seen[6], 8.6f);
}

// These bots have no navigation agent, so arrival is raised by hand through ReachedPathTarget, and
// the player is 100 m away so that no one is noticed. Missing markers are skipped, and a route
// with nothing left falls back to the bot's own position.
TEST(BotBehaviorTest, PatrolRoutes) {
    BotScene s;
    s.Player({100, 0, 0});
    SceneObject& m1 = s.rt.Create("M1");
    m1.GetTransform().SetPosition({1, 0, 0});
    SceneObject& m2 = s.rt.Create("M2");
    m2.GetTransform().SetPosition({2, 0, 0});
    SceneObject& m3 = s.rt.Create("M3");
    m3.GetTransform().SetPosition({3, 0, 0});
    CBot& none = s.Bot("None", {-4, 0, 0});
    none.SetPatrolRoute({Ref<SceneObject>(), Ref<SceneObject>()}); // only missing markers
    CBot& one = s.Bot("One", {-5, 0, 0});
    one.SetPatrolRoute({Ref<SceneObject>(m2)});
    CBot& three = s.Bot("Three", {-6, 0, 0});
    three.SetPatrolRoute(
        {Ref<SceneObject>(m1), Ref<SceneObject>(), Ref<SceneObject>(m2), Ref<SceneObject>(m3)});
    s.Ready();

    EXPECT_EQ(none.PatrolRoutePoints, std::vector<Vec3>{Vec3(-4, 0, 0)});
    EXPECT_EQ(none.CurrentPathTarget.Value(), Vec3(-4, 0, 0));
    one.ReachedPathTarget.OnNext();
    EXPECT_EQ(one.CurrentPathTarget.Value(), Vec3(2, 0, 0)); // walks to it and stays
    // The first target is recorded before any arrival. Four arrivals then give 1, 2, 3, 1, 2: the
    // empty entry between the first two markers costs no stop, and the route wraps after the
    // third.
    std::vector<float> route{three.CurrentPathTarget.Value().x};
    for (int i = 0; i < 4; ++i) {
        three.ReachedPathTarget.OnNext();
        route.push_back(three.CurrentPathTarget.Value().x);
    }
    EXPECT_EQ(route, (std::vector<float>{1, 2, 3, 1, 2}));
    // The route stood at the second marker, so a target of 1 shows that entering Patrol anew
    // resets the route instead of resuming it.
    three.CurrentBehaviorState.SetValue(S::Chase);
    three.CurrentBehaviorState.SetValue(S::Patrol);
    EXPECT_EQ(three.CurrentPathTarget.Value().x, 1.0f); // starts again at the first
}

// Nothing is stepped between forcing the states and the checks, so the change to Patrol has to
// come from the event itself and not from a distance rule.
TEST(BotBehaviorTest, EveryBotPatrolsAgainOnThePlayersDeathAndOnTheRoundsEnd) {
    for (bool death : {true, false}) {
        SCOPED_TRACE(death ? "death" : "round end");
        BotScene s;
        s.Player({0, 0, 3});
        SceneObject& m1 = s.rt.Create("M1");
        m1.GetTransform().SetPosition({1, 0, 0});
        SceneObject& m2 = s.rt.Create("M2");
        m2.GetTransform().SetPosition({2, 0, 0});
        CBot& chasing = s.Bot("Chasing", {0, 0, 0});
        CBot& shooting = s.Bot("Shooting", {1, 0, 0});
        CBot& walking = s.Bot("Walking", {-20, 0, 0});
        walking.SetPatrolRoute({Ref<SceneObject>(m1), Ref<SceneObject>(m2)});
        s.Ready();
        chasing.CurrentBehaviorState.SetValue(S::Chase);
        shooting.CurrentBehaviorState.SetValue(S::Shoot);
        walking.ReachedPathTarget.OnNext(); // on its way to the second marker
        if (death)
            s.player->GetComponent<CHealth>()->Died.OnNext();
        else
            Ketch::AppManagers::Events::RoundFinished().OnNext(false);
        for (CBot* b : {&chasing, &shooting, &walking})
            EXPECT_EQ(Name(b->CurrentBehaviorState.Value()), "Patrol") << b->Object().Name();
        // A bot already patrolling must keep its place: a restarted route would give 1 here.
        EXPECT_EQ(walking.CurrentPathTarget.Value().x, 2.0f); // not restarted
    }
}

// The variation is the full width of the spread: 0.5 s with a variation of 4 s reaches from -1.5 s
// to 2.5 s, and the part below zero is cut to exactly 0.
TEST(BotBehaviorTest, TheFirstShotDelayIsDrawnAroundTheDesignersAndNeverBelowZero) {
    // A fixed seed, set before the bots exist, keeps the draws repeatable, so the count of zeros
    // does not vary between runs.
    Random::Seed(7);
    BotScene s;
    std::vector<CBulletShooter*> shooters;
    for (int i = 0; i < 24; ++i) {
        CBot& bot = s.Bot("Bot", {float(i), 0, 0});
        bot.FirstShotDelayRandomVariation = 4.0f;
        shooters.push_back(bot.GetComponent<CBulletShooter>());
        shooters.back()->FirstShotDelay = 0.5f;
    }
    // The delays are drawn during these steps, so both fields have to be set on every bot
    // beforehand.
    s.Ready();
    int zeros = 0;
    for (const CBulletShooter* shooter : shooters) {
        EXPECT_GE(shooter->FirstShotDelay, 0.0f);
        EXPECT_LE(shooter->FirstShotDelay, 2.5f);
        zeros += shooter->FirstShotDelay == 0.0f;
    }
    // At least one exact zero proves that the lower cut was really exercised.
    EXPECT_GT(zeros, 0);
}

TEST(BotDistanceTest, FarBeyondEverythingUntilThereIsAPlayerAndAfterItIsGone) {
    BotScene s;
    CBot& bot = s.Bot("Bot", {0, 0, 0}, true);
    auto& distance = *bot.GetComponent<CDistanceToPlayer>();
    s.Ready();
    // The largest finite float stands for no player, so every test of the form "farther than a
    // limit" holds without a special case.
    EXPECT_EQ(distance.DistanceToPlayerSqr, 3.4028235e38f);
    EXPECT_TRUE(s.Targeting(bot).DisableTargeting); // every switching-off condition holds
    EXPECT_FALSE(bot.NMAgentEnabled.Value());
    s.Player({3, 4, 0});
    s.rt.Step();
    EXPECT_FLOAT_EQ(distance.DistanceToPlayerSqr, 25.0f); // all three axes, squared
    // The distance is already fresh after the previous step; the switches that depend on it are
    // checked one step later. At 5 m the player is within both the 25 m and the 30 m limit.
    s.rt.Step();
    EXPECT_FALSE(s.Targeting(bot).DisableTargeting);
    EXPECT_TRUE(bot.NMAgentEnabled.Value());
    s.rt.GetEngine().Destroy(*s.player);
    s.rt.Step();
    EXPECT_EQ(distance.DistanceToPlayerSqr, 3.4028235e38f);
}

// Plain has no COptimization, and its NMAgentEnabled stays false even with the player 2 m away.
TEST(BotOptimizationTest, ABotWithoutOptimizationNeverWalksAndMissingPartsAreNamed) {
    BotScene s;
    s.Player({2, 0, 0});
    CBot& plain = s.Bot("Plain", {0, 0, 0});
    CBot& optimised = s.Bot("Optimised", {0, 0, 1}, true);
    SceneObject& lonely = s.rt.Create("Lonely");
    lonely.AddComponent<CDistanceToPlayer>();
    lonely.AddComponent<COptimization>();
    s.Ready();
    s.rt.StepSeconds(1.0);
    EXPECT_FALSE(plain.NMAgentEnabled.Value());
    EXPECT_TRUE(optimised.NMAgentEnabled.Value());
    // Two entities carry COptimization, and each reports the ragdoll message once. Lonely also
    // lacks CTargeting and CBot, which makes its three errors.
    EXPECT_EQ(s.rt.Errors("No CDistanceToPlayer component on cRagdoll.RagdollRoot"), 2u);
    EXPECT_EQ(s.rt.Errors("No CTargeting component on entity"), 1u);
    EXPECT_EQ(s.rt.Errors("No CBot component on entity"), 1u);
    EXPECT_EQ(s.rt.Errors("Lonely"), 3u); // each names its entity
    s.rt.ClearLog();
    s.MovePlayer({40, 0, 0});
    s.rt.Step(2);
    EXPECT_FALSE(optimised.NMAgentEnabled.Value());
    EXPECT_TRUE(s.Targeting(optimised).DisableTargeting);
}

TEST(BotMovementTest, TheAgentRunsOnlyWhileSwitchedOnTakesThePointSetMeanwhileAndReportsArrivalOnce) {
    BotScene s;
    s.Player({2, 0, 0});
    CBot& bot = s.Bot("Bot", {0, 0, 0}, true, true);
    Navigation::NavAgent& agent = *bot.NMAgent;
    int reached = 0;
    Rx::DisposableBag bag;
    bot.ReachedPathTarget.Subscribe([&] { ++reached; }).AddTo(bag);
    s.Ready();
    ASSERT_TRUE(agent.Enabled());
    bot.CurrentPathTarget.SetValue({0, 0, 3});
    EXPECT_EQ(agent.Destination(), Vec3(0, 0, 3));
    // Arrivals at the starting point may already have been counted during Ready, so later checks
    // compare with this value and not with zero.
    const int before = reached;

    s.MovePlayer({40, 0, 0}); // far: the agent is switched off and keeps its old point
    s.rt.Step(2);
    EXPECT_FALSE(agent.Enabled());
    bot.CurrentPathTarget.SetValue({5, 0, 0});
    EXPECT_EQ(agent.Destination(), Vec3(0, 0, 3));
    // Putting the bot right on its new point would count as an arrival if the agent were running.
    bot.GetTransform().SetPosition({5, 0, 0});
    s.rt.Step(2);
    EXPECT_EQ(reached, before); // no arrival while it may not run

    s.MovePlayer({6, 0, 0}); // near again: it goes to the point set while it stood
    s.rt.Step(2);
    EXPECT_TRUE(agent.Enabled());
    EXPECT_EQ(agent.Destination(), Vec3(5, 0, 0));
    EXPECT_EQ(reached, before + 1);
    s.rt.Step(3);
    EXPECT_EQ(reached, before + 1); // once per point
}

TEST(BotDeathTest, ADeadBotStopsThinkingAndIsMarkedDead) {
    BotScene s;
    s.Player({0, 0, 3});
    CBot& bot = s.Bot("Bot", {0, 0, 0}, true);
    s.Ready();
    ASSERT_TRUE(bot.NMAgentEnabled.Value());
    bot.GetComponent<CHealth>();
    // The scene's bots come without health, so it is added here, and two steps pass before the
    // death is raised.
    auto& health = bot.Object().AddComponent<CHealth>();
    s.rt.Step(2);
    health.Died.OnNext();
    s.rt.Step(2);
    EXPECT_FALSE(bot.NMAgentEnabled.Value());
    EXPECT_FALSE(bot.Enabled());
    EXPECT_TRUE(bot.GetComponent<CEnemy>()->IsDead);
}

} // namespace
