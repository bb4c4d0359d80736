#include "game/app/LevelChoice.h"
#include "platform/core/Random.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Ketch::AppManagers;
using Choose = Ketch::Configs::LevelsConfig::OnAllCompletedChoose;

namespace {

std::unique_ptr<Ketch::Configs::LevelsConfig> FiveLevels(Choose rule, Platform::IVec2 interval = {0, 0}) {
    auto c = std::make_unique<Ketch::Configs::LevelsConfig>();
    c->Levels.resize(5); // positions only; the templates do not matter here
    c->WhenAllLevelsCompletedChoose = rule;
    c->Interval = interval;
    return c;
}

TEST(LevelChoiceTest, LoopTables) {
    struct Case {
        Choose rule;
        Platform::IVec2 interval;
        int level, position, loop, number;
    };
    const Case cases[] = {
        {Choose::LoopAll, {0, 0}, 0, 0, 0, 1},      {Choose::LoopAll, {0, 0}, 4, 4, 0, 5},
        {Choose::LoopAll, {0, 0}, 5, 0, 1, 1},      {Choose::LoopAll, {0, 0}, 12, 2, 2, 3},
        {Choose::LoopInterval, {2, 4}, 5, 2, 1, 3}, {Choose::LoopInterval, {2, 4}, 6, 3, 1, 4},
        {Choose::LoopInterval, {2, 4}, 7, 4, 1, 5}, {Choose::LoopInterval, {2, 4}, 8, 2, 2, 3},
    };
    for (const auto& c : cases) {
        auto config = FiveLevels(c.rule, c.interval);
        LevelAnalyticsData a;
        EXPECT_EQ(ChooseLevelPosition(*config, c.level, a), c.position) << c.level;
        EXPECT_EQ(a.LevelLoop, c.loop) << c.level;
        EXPECT_EQ(a.LevelNumber, c.number) << c.level;
        EXPECT_FALSE(a.IsRandom);
    }
}

TEST(LevelChoiceTest, RandomPicksAndFailures) {
    Platform::Testing::TestRuntime rt;
    Platform::Random::Seed(3);
    auto single = FiveLevels(Choose::RandomFromInterval, {3, 3});
    for (int i = 0; i < 20; ++i) {
        LevelAnalyticsData a;
        EXPECT_EQ(ChooseLevelPosition(*single, 5 + i, a), 3);
        EXPECT_TRUE(a.IsRandom);
        EXPECT_EQ(a.LevelLoop, 0);
    }
    auto all = FiveLevels(Choose::RandomFromAll);
    LevelAnalyticsData a;
    int p = ChooseLevelPosition(*all, 9, a);
    EXPECT_GE(p, 0);
    EXPECT_LT(p, 5);

    EXPECT_THROW(ChooseLevelPosition(*all, -1, a), std::out_of_range);
    EXPECT_EQ(rt.Errors("level index is less than 0!"), 1u);
    Ketch::Configs::LevelsConfig empty;
    empty.WhenAllLevelsCompletedChoose = Choose::LoopAll;
    EXPECT_THROW(ChooseLevelPosition(empty, 0, a), std::out_of_range);
    auto outside = FiveLevels(Choose::LoopInterval, {3, 7});
    EXPECT_THROW(ChooseLevelPosition(*outside, 9, a), std::out_of_range); // position 7 is not in the list
}

} // namespace
