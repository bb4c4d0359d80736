// The built-in player on the real game: headless, it wins round after round through the same
// input path as a finger, the rewards it is paid add up in the prefs store, and a second run on
// the same data directory goes on from the saved level; the coins it picks up on the way are paid
// with the rewards, and it breaks crates.

#include "game/configs/LevelsConfig.h"
#include "tests/scenarios/TraceEvents.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace {

using Platform::Testing::TempDir;

using Platform::Testing::TraceEvents;

// The reward rule with the shipped configuration's values.
void LoadShippedLevelsConfig(Ketch::Configs::LevelsConfig& c) {
    std::ifstream in(std::filesystem::path(KETCH_SOURCE_DIR) / "content/configs/LevelsConfig.json");
    auto j = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    c.DefaultRoundReward = j.at("DefaultRoundReward");
    c.RoundRewardIncreasePerInterval = j.at("RoundRewardIncreasePerInterval");
    c.RoundRewardIncreaseInterval = j.at("RoundRewardIncreaseInterval");
    c.MaxRoundReward = j.at("MaxRoundReward");
}

struct RunSummary {
    std::vector<bool> Rounds;        // RoundFinished results in order
    int PaidWins = 0;                // wins whose round-end continue was pressed
    nlohmann::json LastPrefs;        // values of the last prefs save
    std::vector<int> LevelsLoaded;   // saved level numbers the world loaded
    std::set<std::string> BotStates; // every state some bot went into
    int BotsDied = 0;
    std::vector<int> PaidPickups; // money picked up in each paid round, up to its round-end window
    int Broken = 0;                // destructible objects broken
};

RunSummary Summarise(const std::vector<nlohmann::json>& events) {
    RunSummary s;
    bool unpaidWin = false, roundEndShown = false;
    int roundPickups = 0, shownRoundPickups = 0;
    for (const auto& e : events) {
        const std::string type = e.value("type", "");
        if (type == "pickup") {
            roundPickups += e.value("amount", 0);
        } else if (type == "destructible") {
            ++s.Broken;
        } else if (type == "event" && e.value("name", "") == "RoundFinished") {
            s.Rounds.push_back(e.value("won", false));
            unpaidWin = s.Rounds.back();
        } else if (type == "window" && e.value("event", "") == "shown" &&
                   e.value("name", "") == "UIWRoundEnd") {
            // A coin still flying in at the finish lands during the win sequence: the reward
            // is counted once the round-end window opens.
            shownRoundPickups = std::exchange(roundPickups, 0);
            roundEndShown = unpaidWin;
        } else if (type == "vibration" && e.value("name", "") == "UIButtonClick" && roundEndShown) {
            // The continue click pays (the menu follows once the coins have flown).
            ++s.PaidWins;
            s.PaidPickups.push_back(shownRoundPickups);
            unpaidWin = roundEndShown = false;
        } else if (type == "prefs") {
            s.LastPrefs = e.value("values", nlohmann::json::object());
        } else if (type == "bot") {
            s.BotStates.insert(e.value("state", ""));
        } else if (type == "died" && !e.value("player", true)) {
            ++s.BotsDied;
        } else if (type == "level" && e.value("event", "") == "loaded") {
            s.LevelsLoaded.push_back(e.value("index", -1));
        } else if (type == "log" && e.value("level", "") == "error") {
            ADD_FAILURE() << e.dump();
        }
    }
    return s;
}

TEST(AutoplayScenarioTest, WinsRoundsInARowAndIsPaidForEach) {
    TempDir dir;
    auto run = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                             {"--headless", "--autoplay", "--seconds", "240", "--data-dir",
                                              (dir / "d").string(), "--trace", (dir / "t.jsonl").string()},
                                             dir);
    ASSERT_EQ(run.Status, 0) << run.Err;
    RunSummary s = Summarise(TraceEvents(dir / "t.jsonl"));
    ASSERT_GE(s.Rounds.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(s.Rounds[i]) << "round " << i;
    ASSERT_GE(s.PaidWins, 3);
    // The levels' bots fought: they noticed, chased and shot, and some of them fell.
    EXPECT_EQ(s.BotStates, (std::set<std::string>{"Patrol", "AgroStart", "Chase", "Shoot"}));
    EXPECT_GT(s.BotsDied, 3);

    Ketch::Configs::LevelsConfig config;
    LoadShippedLevelsConfig(config);
    // Each paid win brings its level's reward and the money picked up on the way.
    ASSERT_EQ(size_t(s.PaidWins), s.PaidPickups.size());
    int expectedMoney = 0, pickedUp = 0;
    for (int level = 0; level < s.PaidWins; ++level) {
        expectedMoney += config.GetRoundReward(level) + s.PaidPickups[size_t(level)];
        pickedUp += s.PaidPickups[size_t(level)];
    }
    EXPECT_GT(pickedUp, 0) << "coins on the way";
    EXPECT_GT(s.Broken, 0) << "crates on the way";
    EXPECT_GE(s.LastPrefs.value("Level", 0), 3) << s.LastPrefs.dump();
    EXPECT_EQ(s.LastPrefs.value("Money", 0), expectedMoney) << s.LastPrefs.dump();

    // Again on the same data directory: the first level played is the saved one.
    auto again = Platform::Testing::RunProgram(KETCH_EXECUTABLE,
                                               {"--headless", "--autoplay", "--seconds", "6", "--data-dir",
                                                (dir / "d").string(), "--trace", (dir / "t2.jsonl").string()},
                                               dir);
    ASSERT_EQ(again.Status, 0) << again.Err;
    RunSummary second = Summarise(TraceEvents(dir / "t2.jsonl"));
    ASSERT_FALSE(second.LevelsLoaded.empty());
    EXPECT_EQ(second.LevelsLoaded.front(), s.LastPrefs.value("Level", 0));
}

} // namespace
