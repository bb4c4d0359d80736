#include "game/app/MDynamicDifficulty.h"
#include "tests/game/app/RoundScene.h"

#include <gtest/gtest.h>

namespace Ketch::AppManagers {
struct MDynamicDifficultySettings {
    static void Config(MDynamicDifficulty& m, std::shared_ptr<Configs::DynamicDifficultyConfig> c) {
        m._difConfig = {"configs/DynamicDifficultyConfig.json", std::move(c)};
    }
};
} // namespace Ketch::AppManagers

using namespace Ketch::AppManagers;
using Ketch::Configs::DynamicDifficultyConfig;
using Ketch::Testing::RoundScene;

namespace {

struct Results {
    int roundsPlayed, winsInARow, losesInARow, difficulty;
    bool operator==(const Results&) const = default;
};

struct DifficultyScene : RoundScene {
    MDynamicDifficulty* difficulty = nullptr;
    explicit DifficultyScene(std::shared_ptr<DynamicDifficultyConfig> config) : RoundScene(false) {
        {
            Platform::Engine::BuildScope scope(rt.GetEngine());
            difficulty = &rt.Create("MDynamicDifficulty").AddComponent<MDynamicDifficulty>();
            if (config) MDynamicDifficultySettings::Config(*difficulty, std::move(config));
        }
        rt.Step(3);
    }
    Results Now() const {
        return {data->RoundsPlayed.Value(), data->WinsInARow.Value(), data->LosesInARow.Value(),
                data->CurrentDifficulty.Value()};
    }
};

std::shared_ptr<DynamicDifficultyConfig> Config(Platform::Vec2 bounds, int startAfter, int wins, int loses) {
    auto c = std::make_shared<DynamicDifficultyConfig>();
    c->MinMaxDifficulties = bounds;
    c->MatchesCoundStartAfter = startAfter;
    c->WinsInARowToIncreaseDifficulty = wins;
    c->LosesInARowToDecreaseDifficulty = loses;
    return c;
}

TEST(DynamicDifficultyTest, StreaksMoveTheStepWithinTheBounds) {
    struct Case {
        const char* name;
        std::shared_ptr<DynamicDifficultyConfig> config;
        std::vector<bool> rounds;
        Results after;
    };
    const Case cases[] = {
        // The first three rounds only count; the fourth win is the first streak of one.
        {"start after 3", Config({0, 5}, 3, 1, 1), {true, true, true, true}, {4, 0, 0, 1}},
        {"every result moves it", Config({0, 2}, 0, 1, 1), {true, true, true, false}, {4, 0, 0, 1}},
        // Fresh start at 0 with bounds (1, 3): a win raises to 1; a loss at 1 stays.
        {"lower bound", Config({1, 3}, 0, 1, 1), {true, false}, {2, 0, 0, 1}},
        // The second win raises and zeroes both streaks; the loss then counts one.
        {"lengths two", Config({0, 5}, 0, 2, 2), {true, true, false}, {3, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DifficultyScene s(c.config);
        ASSERT_TRUE(s.Ready() && Loomwork::Core::ManagersCore::Managers::Resolve<MDynamicDifficulty>())
            << s.rt.LogText();
        for (bool won : c.rounds)
            Events::RoundFinished().OnNext(won);
        EXPECT_EQ(s.Now(), c.after);
    }
}

TEST(DynamicDifficultyTest, AMissingConfigIsNamedAndNothingCounts) {
    DifficultyScene s(nullptr);
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.rt.Errors("[DynamicDifficultyManager]: Difficulty config is not stated"), 1u)
        << s.rt.LogText();
    EXPECT_EQ(Loomwork::Core::ManagersCore::Managers::Resolve<MDynamicDifficulty>(), nullptr);
    Events::RoundFinished().OnNext(true);
    EXPECT_EQ(s.Now(), (Results{0, 0, 0, 0}));
}

TEST(DynamicDifficultyTest, LoadingTheConfigKeepsItsValuesInRange) {
    DynamicDifficultyConfig c;
    c.MinMaxDifficulties = {-1.7f, 2.9f};
    c.MatchesCoundStartAfter = -4;
    c.WinsInARowToIncreaseDifficulty = 0;
    c.LosesInARowToDecreaseDifficulty = -3;
    c.OnValidate();
    EXPECT_EQ(c.MinMaxDifficulties, Platform::Vec2(-1.0f, 2.0f));
    EXPECT_EQ(c.MatchesCoundStartAfter, 0);
    EXPECT_EQ(c.WinsInARowToIncreaseDifficulty, 1);
    EXPECT_EQ(c.LosesInARowToDecreaseDifficulty, 1);
}

} // namespace
