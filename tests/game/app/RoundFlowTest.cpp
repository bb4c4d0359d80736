/*
 * Plays whole rounds on the Round scene: a launch starts the round, a win or loss condition or a
 * fall finishes it, and the round-end window and the menu follow. The finished event is raised
 * first; the level number and the window change only after a delay, so the tests step to just
 * before and just after that delay. Operations are started as tasks and advance only while the
 * runtime steps. Event counts come from a recorder that has to exist before the round is launched.
 */
#include "framework/core/operations/Operations.h"
#include "game/app/AppCore.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerView.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/app/RoundScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::AppManagers;
using Ketch::Testing::RoundEvents;
using Ketch::Testing::RoundScene;
using Ketch::UI::UIWGameplay;
using Ketch::UI::UIWMain;
using Ketch::UI::UIWRoundEnd;
using Loomwork::Core::OperationsCore::Operations;

namespace {

/// A level waiting behind the menu and a round launched on it.
struct LaunchedRound : RoundScene {
    // Built after the base scene but before the constructor body, so it already counts the start
    // raised by the launch below.
    RoundEvents events;
    LaunchedRound() : RoundScene(true) {
        // The managers may be null here; each test asserts Ready() before it goes on.
        if (!Ready()) return;
        // The level is loaded first, so the launch finds one waiting.
        LoadLevelNow();
        Tasks::RunParallel(game->LaunchRound());
        rt.Step();
    }
};

TEST(RoundFlowTest, TheRewardBelongsToTheLevelJustPlayed) {
    struct Case {
        bool victory;
        int levelAfter;
    };
    // A win moves the saved level from 0 to 1 and a loss leaves it at 0, yet both are paid for
    // level 0.
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        LaunchedRound s;
        ASSERT_TRUE(s.Ready()) << s.rt.LogText();
        ASSERT_EQ(s.events.Started, 1);
        s.game->AdditionalRoundReward.SetValue(7); // money picked up during the round
        // Not a level number used here, so a callback that never ran would show.
        int levelWhenFinished = -1;
        Events::RoundFinished()
            .Subscribe([&](bool) { levelWhenFinished = s.data->Level.Value(); })
            .AddTo(s.events.Bag);
        (c.victory ? Events::WinConditionReached() : Events::LoseConditionReached()).OnNext();
        // No frame has passed since the condition was raised: the finished event comes within that
        // call, while the saved level is still the one played.
        EXPECT_EQ(levelWhenFinished, 0);
        s.rt.StepSeconds(0.4); // the finish operation's half second
        EXPECT_EQ(s.data->Level.Value(), 0) << c.victory;
        EXPECT_FALSE(s.Window<UIWRoundEnd>()->IsVisible());
        // One second in all since the condition, which is past the delay and enough for the window
        // to open.
        s.rt.StepSeconds(0.6);
        EXPECT_EQ(s.data->Level.Value(), c.levelAfter);
        UIWRoundEnd* window = s.Window<UIWRoundEnd>();
        EXPECT_TRUE(s.Showing<UIWRoundEnd>());
        EXPECT_EQ(window->Victory(), c.victory);
        // Level 0 pays 50 (level 1 would pay 60), plus the money of the round.
        EXPECT_EQ(window->Reward(), 57) << c.victory;
        EXPECT_EQ(s.events.Finished, std::vector<bool>{c.victory});
        EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
    }
}

TEST(RoundFlowTest, ARoundEndsOnceWhateverComesAfterTheFirstCondition) {
    LaunchedRound s;
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    // Space (win) and Return (loss) in the same frame: the first raised wins, the other is ignored.
    s.rt.PressKey(Key::Space);
    s.rt.PressKey(Key::Return);
    s.rt.Step();
    EXPECT_EQ(s.events.Finished, std::vector<bool>{true});
    s.rt.StepSeconds(1.0);
    ASSERT_TRUE(s.Showing<UIWRoundEnd>());
    ASSERT_EQ(s.data->Level.Value(), 1);

    // Under the round-end window nothing ends the round again.
    Events::WinConditionReached().OnNext();
    Events::LoseConditionReached().OnNext();
    // As long as the first ending needed to take full effect, so a second one would have shown by
    // now.
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(s.events.Finished, std::vector<bool>{true});
    EXPECT_EQ(s.data->Level.Value(), 1);
    // Level 0 pays 50 with no money picked up; paying again for level 1 would have changed it.
    EXPECT_EQ(s.Window<UIWRoundEnd>()->Reward(), 50);
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

TEST(RoundFlowTest, AWholeCycleFromTheMenuBackToTheMenu) {
    for (bool inMenu : {false, true}) {
        SCOPED_TRACE(inMenu ? "level loaded behind the menu" : "menu over an empty scene");
        RoundScene s(inMenu);
        ASSERT_TRUE(s.Ready()) << s.rt.LogText();
        // Subscribed before the app starts, so both rounds of the cycle are counted.
        RoundEvents events;
        auto& app = s.rt.Create("App");
        {
            Engine::BuildScope scope(s.rt.GetEngine());
            app.AddComponent<AppCore>();
            app.AddComponent<PreloadOperation>();
            app.AddComponent<Loomwork::Core::OperationsCore::Operations>();
        }
        s.rt.StepSeconds(1.5); // start-up: the menu and the fade-in
        ASSERT_TRUE(s.Showing<UIWMain>());
        // An empty name stands for no level in the scene.
        auto levelName = [&]() -> std::string {
            LevelData* level = s.world->CurrentLevel.Value();
            return level ? level->Object().Name() : "";
        };
        EXPECT_EQ(levelName(), inMenu ? "LevelA" : "");
        EXPECT_EQ(s.world->LevelLoaded.Value(), inMenu);

        // The first touch launches the round (after a fade and a load when nothing waits).
        s.rt.Tap({270, 480});
        s.rt.StepSeconds(1.5);
        EXPECT_EQ(events.Started, 1);
        EXPECT_EQ(levelName(), "LevelA");
        // The flag marks a level that waits for its round. The launch uses it up, although the
        // level itself stays current.
        EXPECT_FALSE(s.world->LevelLoaded.Value());
        EXPECT_TRUE(s.Showing<UIWGameplay>());
        EXPECT_NE(s.world->Player.Value(), nullptr);

        Events::WinConditionReached().OnNext();
        s.rt.StepSeconds(1.0);
        ASSERT_TRUE(s.Showing<UIWRoundEnd>());
        EXPECT_EQ(s.data->Level.Value(), 1);
        EXPECT_EQ(levelName(), "LevelA"); // the played level stays under the round-end window

        // What the round-end window's continue does.
        Tasks::RunParallel(Operations::Run<OpenMainMenuOperation>());
        s.rt.StepSeconds(1.5);
        EXPECT_TRUE(s.Showing<UIWMain>());
        // The win has raised the saved level to 1, so the menu either has the next level behind it
        // already or has cleared the scene.
        EXPECT_EQ(levelName(), inMenu ? "LevelB" : "");
        EXPECT_EQ(s.world->LevelLoaded.Value(), inMenu);

        // The next round plays the next level either way.
        Ref<SceneObject> waiting(s.world->CurrentLevel.Value() ? &s.world->CurrentLevel.Value()->Object()
                                                               : nullptr);
        // `waiting` was taken before this tap and turns false if the launch destroys and reloads
        // the level, which a comparison of names would miss.
        s.rt.Tap({270, 480});
        s.rt.StepSeconds(1.5);
        EXPECT_EQ(events.Started, 2);
        EXPECT_EQ(levelName(), "LevelB");
        if (inMenu) EXPECT_TRUE(waiting) << "the waiting level is played, not reloaded";
        EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
    }
}

TEST(RoundFlowTest, ALaunchWhoseLoadFailsStartsNoRoundAndLiftsTheFade) {
    // With no level behind the menu, the launch has to load one itself, and that is the step that
    // fails.
    RoundScene s(false);
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    RoundEvents events;
    s.data->Level.SetValue(-1);
    // The task is kept so that its fault can be checked after the fade has had time to run.
    auto launch = s.game->LaunchRound();
    s.rt.StepSeconds(2.0);
    EXPECT_TRUE(launch.IsFaulted());
    EXPECT_EQ(events.Started, 0);
    // A fade left up after the failure would cover the menu.
    EXPECT_EQ(s.ui->FadeGroup()->Alpha, 0.0f);
    EXPECT_EQ(s.rt.Errors("level index is less than 0!"), 1u);
}

TEST(RoundFlowTest, TheWinSequenceStopsTheCharacterAndWinsHalfASecondLater) {
    LaunchedRound s;
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    Ketch::Components::CPlayer* player = s.world->Player.Value();
    ASSERT_NE(player, nullptr);
    SceneObject& character = player->Object();
    auto& body = character.AddComponent<Physics::RigidBody>();
    auto& movement = character.AddComponent<Ketch::Components::CPlayerMovement>();
    // The body is handed over by hand because both components are added in code.
    movement.RB = Ref<Physics::RigidBody>(body);
    auto& camHelper = character.AddComponent<Ketch::Components::CPlayerCamHelper>();
    int finishCams = 0;
    camHelper.ActivateFinishCam.Subscribe([&] { ++finishCams; });
    // Lets the added components start before the operation uses them.
    s.rt.Step(2);

    Tasks::RunParallel(Operations::Run<OnPlayerWinOperation>());
    s.rt.Step();
    // The camera signal, the frozen body and the disabled movement all come in the first frame;
    // only the win itself waits.
    EXPECT_EQ(finishCams, 1);
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(movement.Enabled());
    EXPECT_TRUE(player->NotFollowable);
    // Just short of the half second; the 0.2 seconds further down carry it past.
    s.rt.StepSeconds(0.4);
    EXPECT_TRUE(s.events.Finished.empty());
    s.rt.StepSeconds(0.2);
    EXPECT_EQ(s.events.Finished, std::vector<bool>{true});
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

TEST(RoundFlowTest, TheDeathOperationLosesTheRoundHalfASecondLater) {
    LaunchedRound s;
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    // The same delay as for the win, ending in a loss.
    Tasks::RunParallel(Operations::Run<OnPlayerDeathOperation>());
    s.rt.StepSeconds(0.4);
    EXPECT_TRUE(s.events.Finished.empty());
    s.rt.StepSeconds(0.2);
    EXPECT_EQ(s.events.Finished, std::vector<bool>{false});
}

TEST(RoundFlowTest, TheRoundsEndPosesTheCharacterThroughItsView) {
    using Ketch::Components::CharacterViewStates;
    enum class End { Win, Fall, LossStanding };
    struct Case {
        End end;
        CharacterViewStates state;
    };
    for (Case c : {Case{End::Win, CharacterViewStates::Dance}, Case{End::Fall, CharacterViewStates::Dead},
                   Case{End::LossStanding, CharacterViewStates::Disappointed}}) {
        LaunchedRound s;
        ASSERT_TRUE(s.Ready()) << s.rt.LogText();
        Ketch::Components::CPlayer* player = s.world->Player.Value();
        ASSERT_NE(player, nullptr);
        auto& view = player->Object().AddComponent<Ketch::Components::CPlayerView>();
        // The view has to be running before its state is set and the round ends.
        s.rt.Step(2);
        // Starts each case from the same pose, which is none of the three expected ones.
        view.CurrentState.SetValue(CharacterViewStates::Gameplay);
        if (c.end == End::Win) Tasks::RunParallel(Operations::Run<OnPlayerWinOperation>());
        // No event is raised for the fall: the character is only moved far down, and the round
        // must notice it by itself.
        if (c.end == End::Fall) player->GetTransform().SetPosition({0.0f, -100.0f, 0.0f});
        if (c.end == End::LossStanding) Events::LoseConditionReached().OnNext();
        s.rt.StepSeconds(1.0);
        EXPECT_EQ(view.CurrentState.Value(), c.state) << int(c.end);
        // Whatever way the round ended, it ended once.
        EXPECT_EQ(s.events.Finished.size(), 1u);
    }
}

TEST(RoundFlowTest, AFallOutOfTheLevelLosesOnceAndTheRetryPlaysTheSameLevel) {
    LaunchedRound s;
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    LevelData* level = s.world->CurrentLevel.Value();
    ASSERT_NE(level, nullptr);
    // A level without walkable boxes measures the fall from height 0.
    EXPECT_FLOAT_EQ(level->FallOutY(), -level->FallDistance);
    Ketch::Components::CPlayer* player = s.world->Player.Value();
    ASSERT_NE(player, nullptr);
    Transform& t = player->GetTransform();

    // Just above the line nothing happens.
    t.SetPosition({2.0f, level->FallOutY() + 0.1f, 3.0f});
    s.rt.StepSeconds(1.0);
    EXPECT_TRUE(s.events.Finished.empty());
    // Below it the round is lost a moment later, and only once however long the fall goes on.
    for (int frame = 0; frame < 180; ++frame) {
        // Sets the height anew in every frame, from 0.5 below the line at frame 0 to 18.4 below it
        // at frame 179, so the condition for a fall holds throughout.
        t.SetPosition({2.0f, level->FallOutY() - 0.5f - 0.1f * float(frame), 3.0f});
        s.rt.Step();
        // The loss is delayed, so at this frame the character is already below the line but the
        // round is still open.
        if (frame == 20) EXPECT_TRUE(s.events.Finished.empty()) << "the fall is seen before the loss";
    }
    EXPECT_EQ(s.events.Finished, std::vector<bool>{false});
    EXPECT_TRUE(player->NotFollowable);
    ASSERT_TRUE(s.Showing<UIWRoundEnd>());
    // A loss does not advance the level, which is what makes the next round a retry.
    EXPECT_EQ(s.data->Level.Value(), 0);

    // Retry: the same level waits behind the menu, fresh, and the next round starts on it.
    Ref<SceneObject> fallenLevel(&level->Object());
    // From here on `level`, `player` and `t` belong to the old level and must not be used; only
    // the reference above can tell that it is gone.
    Tasks::RunParallel(Operations::Run<OpenMainMenuOperation>());
    s.rt.StepSeconds(1.5);
    EXPECT_TRUE(s.Showing<UIWMain>());
    EXPECT_FALSE(fallenLevel) << "the level is loaded again";
    ASSERT_NE(s.world->CurrentLevel.Value(), nullptr);
    EXPECT_EQ(s.world->CurrentLevel.Value()->Object().Name(), "LevelA");
    Tasks::RunParallel(s.game->LaunchRound());
    s.rt.StepSeconds(1.5);
    EXPECT_EQ(s.events.Started, 2);
    // Still the single loss from before: the new round does not inherit the fall.
    EXPECT_EQ(s.events.Finished, std::vector<bool>{false});
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

} // namespace
