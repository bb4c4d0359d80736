#include "game/configs/LevelsConfig.h"
#include "game/configs/ContentRules.h"

#include <gtest/gtest.h>

using Ketch::Configs::LevelsConfig;
using Choose = LevelsConfig::OnAllCompletedChoose;

namespace {

TEST(LevelsConfigTest, RoundRewardGrowsPerStartedBlockOfWonLevelsUpToTheMaximum) {
    struct Case {
        int Reward, Step, Interval, Max, Round, Expected;
    };
    for (const Case& c : {
             // One step per started block of five won levels.
             Case{50, 10, 5, 500, 0, 50},
             Case{50, 10, 5, 500, 1, 60},
             Case{50, 10, 5, 500, 5, 60},
             Case{50, 10, 5, 500, 6, 70},
             Case{50, 10, 5, 500, 10, 70},
             Case{50, 10, 5, 500, 11, 80},
             Case{50, 10, 5, 500, 15, 80},
             Case{50, 10, 5, 500, 220, 490},
             Case{50, 10, 5, 500, 221, 500},
             Case{50, 10, 5, 500, 100000, 500},
             // An interval of 1 adds the step for every won level.
             Case{50, 10, 1, 500, 1, 60},
             Case{50, 10, 1, 500, 7, 120},
             // No interval: no increase; the maximum still caps.
             Case{50, 10, 0, 500, 30, 50},
             Case{50, 10, -2, 500, 30, 50},
             Case{50, 10, 0, 40, 0, 40},
             // A maximum below the default caps every reward, round 0 included.
             Case{50, 10, 5, 30, 0, 30},
             Case{50, 10, 5, 30, 12, 30},
             // Huge designer numbers do not overflow.
             Case{50, 2000000000, 1, 2147483647, 2000000000, 2147483647},
         }) {
        LevelsConfig config;
        config.DefaultRoundReward = c.Reward;
        config.RoundRewardIncreasePerInterval = c.Step;
        config.RoundRewardIncreaseInterval = c.Interval;
        config.MaxRoundReward = c.Max;
        EXPECT_EQ(config.GetRoundReward(c.Round), c.Expected)
            << c.Reward << "/" << c.Step << "/" << c.Interval << "/" << c.Max << " round " << c.Round;
    }
}

TEST(LevelsConfigTest, IntervalIsClampedIntoTheLevelList) {
    struct Case {
        int Levels;
        Platform::IVec2 Interval, Expected;
    };
    for (const Case& c : {
             Case{3, {0, 2}, {0, 2}}, Case{3, {1, 5}, {1, 2}},
             Case{3, {2, 1}, {1, 1}},                            // x beyond y comes down to y
             Case{3, {-4, -1}, {0, 0}},                          // negative positions come up to 0
             Case{3, {7, 9}, {2, 2}}, Case{0, {0, 0}, {-1, -1}}, // no levels: the bounds cross
         }) {
        LevelsConfig config;
        config.Levels.resize(static_cast<size_t>(c.Levels));
        config.Interval = c.Interval;
        EXPECT_EQ(config.ClampedInterval(), c.Expected)
            << c.Levels << " levels, " << c.Interval.x << "," << c.Interval.y;
    }
}

TEST(LevelsConfigTest, TheRuleReportsAnUsedIntervalOutsideTheList) {
    LevelsConfig config;
    config.Levels.resize(2);
    config.Interval = {1, 4};
    std::vector<Platform::Assets::ContentProblem> problems;
    // Not used by the choice: nothing to report.
    config.WhenAllLevelsCompletedChoose = Choose::LoopAll;
    Ketch::Configs::CheckLevelsConfig(config, problems);
    EXPECT_TRUE(problems.empty());

    for (Choose used : {Choose::LoopInterval, Choose::RandomFromInterval}) {
        problems.clear();
        config.WhenAllLevelsCompletedChoose = used;
        EXPECT_TRUE(config.ShowInterval());
        Ketch::Configs::CheckLevelsConfig(config, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].Field, "Interval");
        EXPECT_EQ(
            problems[0].Text,
            "Interval (1, 4) does not lie in the 2 levels (positions 0..1); the nearest that does is (1, 1)");
    }

    problems.clear();
    config.Interval = {0, 1};
    Ketch::Configs::CheckLevelsConfig(config, problems);
    EXPECT_TRUE(problems.empty());

    config.Levels.clear();
    Ketch::Configs::CheckLevelsConfig(config, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[1].Text, "WhenAllLevelsCompletedChoose picks from Interval, but Levels is empty");
}

TEST(LevelsConfigTest, AnEmptyListOfLevelsIsReported) {
    // It once passed validation, and the game then never showed a window.
    LevelsConfig config;
    config.WhenAllLevelsCompletedChoose = Choose::LoopAll;
    std::vector<Platform::Assets::ContentProblem> problems;
    Ketch::Configs::CheckLevelsConfig(config, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Field, "Levels");
    EXPECT_EQ(problems[0].Text, "the list of levels is empty; the game needs at least one");
}

} // namespace
