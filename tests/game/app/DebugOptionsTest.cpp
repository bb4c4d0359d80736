#include "game/app/DebugOptions.h"
#include "platform/core/DebugOptionsRegistry.h"
#include "tests/game/app/RoundScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::AppManagers;
using Ketch::Testing::RoundEvents;
using Ketch::Testing::RoundScene;

namespace {

TEST(DebugOptionsTest, ThePreviousLevelAtZeroReloadsLevelZeroAndStartsARound) {
    RoundScene s(true);
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    RoundEvents events;
    DebugOptions::Current().LaunchPreviousLevel();
    s.rt.StepSeconds(0.5);
    EXPECT_EQ(s.data->Level.Value(), 0);
    EXPECT_EQ(s.data->LevelIndicator.Value(), 0);
    ASSERT_NE(s.world->CurrentLevel.Value(), nullptr);
    EXPECT_EQ(s.world->CurrentLevelAnalyticsData().LevelNumber, 1);
    EXPECT_EQ(events.Started, 1);

    DebugOptions::Current().LaunchNextLevel();
    s.rt.StepSeconds(0.5);
    EXPECT_EQ(s.data->Level.Value(), 1);
    EXPECT_EQ(s.world->CurrentLevelAnalyticsData().LevelName, "LevelB");
    EXPECT_EQ(events.Started, 2);
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

TEST(DebugOptionsTest, ValuesAndTheForcedWin) {
    DebugOptions& o = DebugOptions::Current();
    RoundScene s(true);
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    o.SetCurrentMoney(-5);
    EXPECT_EQ(s.data->Money.Value(), 0);
    o.SetCurrentMoney(120);
    EXPECT_EQ(o.CurrentMoney(), 120);
    o.SetCurrentLevel(3);
    EXPECT_EQ(s.data->Level.Value(), 3);
    EXPECT_EQ(s.data->LevelIndicator.Value(), 3);
    EXPECT_EQ(o.CurrentLevel(), 3);

    // Outside a round no win binding exists: nothing changes.
    RoundEvents events;
    o.WinRound();
    s.rt.StepSeconds(1.0);
    EXPECT_TRUE(events.Finished.empty());
    EXPECT_EQ(s.data->Level.Value(), 3);

    // The options are listed under the panel's category.
    const auto& categories = DebugOptionsRegistry::Instance().Categories();
    auto it = std::find_if(categories.begin(), categories.end(),
                           [](const auto& c) { return c.Name == DebugOptions::kCategory; });
    ASSERT_NE(it, categories.end());
    EXPECT_EQ(it->Values.size(), 2u);
    EXPECT_EQ(it->Actions.size(), 4u);
}

TEST(DebugOptionsTest, WithoutSavedDataTheValuesReadZeroAndWritesAreIgnored) {
    Testing::TestRuntime rt;
    EXPECT_EQ(DebugOptions::Current().CurrentMoney(), 0);
    DebugOptions::Current().SetCurrentMoney(50);
    DebugOptions::Current().SetCurrentLevel(2);
    EXPECT_EQ(DebugOptions::Current().CurrentLevel(), 0);
}

TEST(DebugOptionsTest, ResetDataDeletesEveryKeyAndQuits) {
    RoundScene s(true);
    ASSERT_TRUE(s.Ready()) << s.rt.LogText();
    s.data->Money.SetValue(40);
    ASSERT_TRUE(s.prefs.HasKey("Money"));
    DebugOptions::Current().ResetData();
    s.rt.Step();
    EXPECT_FALSE(s.prefs.HasKey("Money"));
    EXPECT_FALSE(s.prefs.HasKey("Level"));
    EXPECT_TRUE(s.rt.GetEngine().QuitRequested());
}

} // namespace
