// The jump tutorial against the jump's flags and streams, driven by hand on a small stage.

#include "platform/rx/Subject.h"
#include "tests/game/ui/TutorialScene.h"

using namespace Platform;
using Ketch::UI::UIPTutorial;

namespace {

// Reads what the player would see: a hint counts as shown only while the panel is visible too, so
// one left active under a hidden panel reads as false. Part expects the named child to exist.
struct Hints {
    UITest::TutorialScene& s;
    SceneObject* Part(const char* name) { return &s.Panel().GetTransform().Find(name)->Object(); }
    bool Swipe() { return s.Panel().IsVisible() && Part("SwipeHint")->ActiveSelf(); }
    bool Tap() { return s.Panel().IsVisible() && Part("TapHint")->ActiveSelf(); }
    std::string SwipeText() {
        return Part("SwipeHint/Label/Text")->GetComponent<Platform::UI::Text>()->GetText();
    }
};

TEST(STutorialTest, ACompletedTutorialOrAWonFirstLevelBindsNothing) {
    struct Case {
        bool completed;
        int level;
    };
    // The middle case stores false with level 1 and still expects the flag to be true, so there
    // the system itself must have set it; the other two start with it stored.
    for (Case c : {Case{true, 0}, Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(testing::Message() << c.completed << " " << c.level);
        UITest::TutorialScene s(true, c.completed, c.level);
        EXPECT_TRUE(s.data->TutorialCompleted.Value()) << "a level above 0 completes it at once";
        auto player = s.MakeCharacter();
        // Five ticks are more than the three after which a running tutorial takes the jump away,
        // so a jump still allowed here means that nothing was bound.
        s.rt.Step(5);
        EXPECT_TRUE(player.Jump->CanJump);
        s.Enter(player, 1);
        EXPECT_FALSE(player.Jump->TutorialJump);
        EXPECT_FALSE(s.Panel().IsVisible());
        EXPECT_EQ(s.TimeScale(), 1.0f);
    }
}

TEST(STutorialTest, ALevelWithoutATeachingZoneKeepsTheJumpFree) {
    UITest::TutorialScene s;
    for (int zone : {1, 2})
        s.rt.GetEngine().FindObject("Zone" + std::to_string(zone))->SetActive(false);
    auto player = s.MakeCharacter();
    s.rt.Step(5);
    EXPECT_TRUE(player.Jump->CanJump) << "nothing would ever give the jump back";
    EXPECT_FALSE(s.Panel().IsVisible());
}

TEST(STutorialTest, LeadsThroughOneManualJumpFromTheFirstZoneOnly) {
    UITest::TutorialScene s;
    Hints hints{s};
    auto player = s.MakeCharacter();
    // MakeCharacter takes its own step before it publishes, so these are the first ticks that
    // count: two leave the jump free and the third locks it.
    s.rt.Step(2);
    EXPECT_TRUE(player.Jump->CanJump) << "three ticks after the character is published";
    s.rt.Step(1);
    EXPECT_FALSE(player.Jump->CanJump) << "no jumps before the zone";

    s.Enter(player, 1);
    EXPECT_TRUE(player.Jump->CanJump);
    EXPECT_TRUE(player.Jump->TutorialJump);
    s.rt.Step();
    EXPECT_TRUE(hints.Swipe());
    EXPECT_EQ(hints.SwipeText(), "Swipe up to jump!");
    // The stop lasts 0.5 s, so a quarter of a second brings the scale to about half; the wide
    // bounds leave room for the frames already spent in Enter and the step above.
    s.rt.StepSeconds(0.25);
    EXPECT_GT(s.TimeScale(), 0.3f);
    EXPECT_LT(s.TimeScale(), 0.7f);
    // Without a swipe time stays stopped under the hint.
    s.rt.StepSeconds(3.0);
    EXPECT_EQ(s.TimeScale(), 0.0f);
    EXPECT_TRUE(hints.Swipe());

    // The test plays the swipe by pushing the stream itself. The rise takes 0.2 s: after 0.1 s it
    // is near the middle, and after 0.25 s it must be exactly 1.
    player.Jump->ActivateShotJump.OnNext({0, 0, 1});
    s.rt.StepSeconds(0.1);
    EXPECT_GT(s.TimeScale(), 0.2f);
    EXPECT_LT(s.TimeScale(), 0.8f);
    s.rt.StepSeconds(0.15);
    EXPECT_EQ(s.TimeScale(), 1.0f);
    s.rt.StepSeconds(0.5);
    EXPECT_FALSE(s.Panel().IsVisible());

    // The shooting stage: the finger taps while three enemies are in sight; the third mark ends it.
    s.SeeAllEnemies(player);
    player.Jump->InShootingMode.SetValue(true);
    s.rt.StepSeconds(0.6);
    EXPECT_TRUE(hints.Tap());
    EXPECT_TRUE(s.Finger().IsVisible());
    player.Jump->EnemiesTargettedCount.SetValue(1);
    player.Jump->EnemiesTargettedCount.SetValue(2);
    s.rt.Step();
    EXPECT_FALSE(player.Jump->DontShoot);
    // The flag is checked with no step in between, so the tutorial has to answer the count inside
    // SetValue, as soon as it reaches the three visible targets.
    player.Jump->EnemiesTargettedCount.SetValue(3);
    EXPECT_TRUE(player.Jump->DontShoot);
    s.rt.StepSeconds(0.6);
    EXPECT_TRUE(hints.Swipe());
    EXPECT_FALSE(hints.Tap()) << "cross-faded away";
    EXPECT_EQ(hints.SwipeText(), "Now swipe to fire!");
    EXPECT_FALSE(s.Finger().IsVisible());

    int stops = 0;
    Rx::DisposableBag bag;
    player.Jump->StopTutorialShootingStage.Subscribe([&] { ++stops; }).AddTo(bag);
    // One stop of the stage must be passed on once as the tutorial's own stop, and both flags
    // cleared, before OnNext returns.
    player.Jump->StopShootingStage.OnNext();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(player.Jump->DontShoot);
    EXPECT_FALSE(player.Jump->TutorialJump);
    s.rt.StepSeconds(0.6);
    EXPECT_FALSE(s.Panel().IsVisible());

    // Another zone, or the same one again, does nothing more for this character.
    player.Jump->InShootingMode.SetValue(false);
    // The character goes back to the start first, so that each Enter below is a fresh entry, even
    // into zone 1.
    s.Leave(player);
    for (int zone : {2, 1}) {
        s.Enter(player, zone);
        s.Leave(player);
    }
    s.rt.StepSeconds(0.5);
    EXPECT_FALSE(player.Jump->TutorialJump);
    EXPECT_FALSE(s.Panel().IsVisible());
    EXPECT_EQ(s.TimeScale(), 1.0f);
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

TEST(STutorialTest, ASwipeDuringTheStopStillLetsTimeComeToRestFirst) {
    UITest::TutorialScene s;
    auto player = s.InFirstZone();
    // Times since the zone was entered, apart from Enter's few frames: the swipe at 0.1 s, the
    // first check at 0.3 s while the stop still runs to 0.5 s, the second just past 0.5 s as the
    // rise begins, the third past 0.7 s, where 1 is reached. Those extra frames keep the last two
    // checks off the exact edges.
    s.rt.StepSeconds(0.1);
    player.Jump->ActivateShotJump.OnNext({0, 0, 1});
    s.rt.StepSeconds(0.2);
    EXPECT_GT(s.TimeScale(), 0.0f) << "still falling";
    EXPECT_LT(s.TimeScale(), 0.6f);
    s.rt.StepSeconds(0.2);
    // The stop took 0.5 s; the rise back takes 0.2 s more.
    EXPECT_GT(s.TimeScale(), 0.0f);
    EXPECT_LT(s.TimeScale(), 1.0f);
    s.rt.StepSeconds(0.2);
    EXPECT_EQ(s.TimeScale(), 1.0f);
}

TEST(STutorialTest, TheAimEndsOnTheLastDistinctEnemyInSightOrWhenTheMarksRunOut) {
    struct Case {
        const char* name;
        int visible;
        std::vector<int> counts;
        bool firedAll;
        bool ended;
    };
    // The aim ends when the count reaches the number in sight: 2 of 3 leaves it open, 3 of 3
    // closes it, and with none in sight the first mark is enough. Running out of bullets closes it
    // early, here at 1 of 3.
    for (const Case& c :
         {Case{"two of three", 3, {1, 2}, false, false}, Case{"three of three", 3, {1, 2, 3}, false, true},
          Case{"out of marks", 3, {1}, true, true}, Case{"none in sight", 0, {1}, false, true}}) {
        SCOPED_TRACE(c.name);
        UITest::TutorialScene s(false); // automatic jumps: the tutorial starts at the stage
        Hints hints{s};
        auto player = s.InFirstZone();
        EXPECT_TRUE(player.Jump->CanJump) << "zones start automatic jumps";
        s.rt.StepSeconds(0.6);
        EXPECT_FALSE(s.Panel().IsVisible()) << "no first swipe hint";
        EXPECT_EQ(s.TimeScale(), 1.0f) << "time left to the jump";
        if (c.visible == 3) s.SeeAllEnemies(player);
        player.Jump->InShootingMode.SetValue(true);
        s.rt.StepSeconds(0.6);
        EXPECT_TRUE(hints.Tap());
        for (int count : c.counts)
            player.Jump->EnemiesTargettedCount.SetValue(count);
        if (c.firedAll) player.Jump->FiredAllBullets.OnNext();
        EXPECT_EQ(player.Jump->DontShoot, c.ended);
    }
}

TEST(STutorialTest, RunsOnEveryAttemptUntilTheFirstWin) {
    UITest::TutorialScene s;
    auto first = s.InFirstZone();
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(s.TimeScale(), 0.0f);

    // A lost round: the next character starts over (the jump's own reset puts time back).
    s.rt.GetEngine().Destroy(*first.Object);
    s.rt.SetTimeScale(1.0f);
    auto second = s.MakeCharacter();
    // The same three ticks as for the first character: the lock is set anew for the next one
    // published.
    s.rt.Step(3);
    EXPECT_FALSE(second.Jump->CanJump);
    s.Enter(second, 1);
    EXPECT_TRUE(second.Jump->TutorialJump);
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(s.TimeScale(), 0.0f);

    // The first win ends it for good, also the one running.
    s.data->Level.SetValue(1);
    EXPECT_TRUE(s.data->TutorialCompleted.Value());
    s.rt.SetTimeScale(1.0f);
    // This swipe is what the stopped sequence was waiting for; pushing it shows that the win has
    // cut that wait.
    second.Jump->ActivateShotJump.OnNext({0, 0, 1});
    s.rt.Step();
    EXPECT_EQ(s.TimeScale(), 1.0f) << "the dropped sequence ramps nothing";
    s.rt.GetEngine().Destroy(*second.Object);
    auto third = s.MakeCharacter();
    s.rt.Step(5);
    EXPECT_TRUE(third.Jump->CanJump);
    s.Enter(third, 1);
    EXPECT_FALSE(third.Jump->TutorialJump);
}

TEST(STutorialTest, OnlyTheSolidBodyOfThePlayersCharacterOpensAZone) {
    UITest::TutorialScene s;
    auto player = s.MakeCharacter();
    // The sensor has the player component but a trigger collider, the crate a solid collider but
    // no player component, and neither is published. The result is read on the published player,
    // whose jump stays locked until it enters the zone itself.
    auto sensor = s.MakeCharacter(false, true, true);
    auto crate = s.MakeCharacter(false, false, false);
    s.rt.Step(3);
    s.Enter(sensor, 1);
    s.Enter(crate, 1);
    EXPECT_FALSE(player.Jump->TutorialJump);
    EXPECT_FALSE(player.Jump->CanJump);
    s.Enter(player, 1);
    EXPECT_TRUE(player.Jump->TutorialJump);
}

TEST(STutorialTest, WithoutItsPanelTheGamePlaysOnWithOneError) {
    Testing::TestRuntime rt;
    Storage::PrefsStore prefs{std::make_unique<Storage::MemoryPrefsBackend>()};
    rt.GetEngine().SetService(&prefs);
    Ketch::Testing::GameContent content(rt.GetEngine());
    {
        Engine::BuildScope scope(rt.GetEngine());
        rt.Create("MData").AddComponent<Ketch::AppManagers::MData>();
        Ketch::AppManagers::MConfigSettings::FromContent(
            rt.Create("MConfig").AddComponent<Ketch::AppManagers::MConfig>(), content.Library);
        rt.Create("MWorld").AddComponent<Ketch::AppManagers::MWorld>();
        rt.Create("STutorial").AddComponent<Ketch::Systems::STutorial>();
    }
    // The count is taken after 31 s and must be exactly one, so the missing panel is reported once
    // and not on every tick.
    rt.StepSeconds(31.0);
    EXPECT_EQ(rt.Errors("[STutorial]"), 1u) << rt.LogText();
    auto& o = rt.Create("Character");
    o.AddComponent<Ketch::Components::CPlayer>();
    auto& jump = o.AddComponent<Ketch::Components::CPlayerShotJump>();
    rt.Step();
    Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MWorld>()->Player.SetValue(
        o.GetComponent<Ketch::Components::CPlayer>());
    rt.Step(5);
    EXPECT_TRUE(jump.CanJump);
    EXPECT_EQ(rt.GetTime().TimeScale(), 1.0f);
    // The store is declared after the runtime and so destroyed before it; the engine is made to
    // forget it while both still exist.
    rt.GetEngine().SetService<Storage::PrefsStore>(nullptr);
}

} // namespace
