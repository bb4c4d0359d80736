// Random fingers on the real game: scripts of taps, drags and holds from a fixed seed, played
// headless. Whatever the fingers do, each round ends once and no window is shown twice without
// being hidden in between.

#include "tests/scenarios/TraceEvents.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <future>
#include <map>
#include <random>
#include <vector>

namespace {

using Platform::Testing::TempDir;
using Platform::Testing::TraceEvents;

constexpr int kWidth = 540, kHeight = 960;

/// A script of `seconds` of random touches: taps anywhere, drags across the screen, long holds.
nlohmann::json RandomScript(std::mt19937& random, double seconds) {
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), gap(0.02, 1.2), hold(0.02, 2.5);
    std::uniform_int_distribution<int> kind(0, 2), steps(1, 12);
    nlohmann::json events = nlohmann::json::array();
    auto at = [&](double t, const char* type, double px, double py) {
        events.push_back({{"t", t}, {"type", type}, {"x", int(px)}, {"y", int(py)}});
    };
    for (double t = 0.5; t < seconds;) {
        double px = x(random), py = y(random);
        at(t, "down", px, py);
        const int k = kind(random);
        const double length = k == 0 ? 0.05 : hold(random);
        if (k != 0) {
            const int n = steps(random);
            for (int i = 1; i <= n; ++i) {
                px =
                    std::clamp(px + std::normal_distribution<double>(0, 60)(random), 0.0, double(kWidth - 1));
                py = std::clamp(py + std::normal_distribution<double>(0, 60)(random), 0.0,
                                double(kHeight - 1));
                at(t + length * i / (n + 1), "move", px, py);
            }
        }
        t += length;
        at(t, "up", px, py);
        t += gap(random);
    }
    return events;
}

struct Verdict {
    std::string Failure; // empty when every invariant held
    int Rounds = 0;
};

/// One round end per round; each window hidden before it is shown again; no errors logged.
Verdict Check(const std::vector<nlohmann::json>& events) {
    Verdict v;
    bool roundOpen = false;
    std::map<std::string, bool> shown;
    for (const auto& e : events) {
        const std::string type = e.value("type", ""), name = e.value("name", ""),
                          event = e.value("event", "");
        if (type == "event" && name == "RoundStarted") {
            roundOpen = true;
        } else if (type == "event" && name == "RoundFinished") {
            if (!roundOpen) return {"a second round end, or one without a round: " + e.dump(), v.Rounds};
            roundOpen = false;
            ++v.Rounds;
        } else if (type == "window" && event == "shown") {
            if (shown[name]) return {"window " + name + " shown twice without a hide: " + e.dump(), v.Rounds};
            shown[name] = true;
        } else if (type == "window" && event == "hidden") {
            shown[name] = false;
        } else if (type == "log" && e.value("level", "") == "error") {
            return {"an error: " + e.dump(), v.Rounds};
        }
    }
    return v;
}

TEST(FuzzedTouchScenarioTest, RandomFingersNeverBreakARound) {
    // A few hundred scripts by default; KETCH_FUZZ_SCRIPTS changes the count.
    const int scripts =
        std::getenv("KETCH_FUZZ_SCRIPTS") ? std::atoi(std::getenv("KETCH_FUZZ_SCRIPTS")) : 200;
    constexpr int kParallel = 6;
    constexpr double kSeconds = 6.0;
    std::mt19937 random(15015);
    std::vector<nlohmann::json> texts;
    for (int i = 0; i < scripts; ++i)
        texts.push_back(RandomScript(random, kSeconds));

    int rounds = 0, failures = 0;
    for (int first = 0; first < scripts; first += kParallel) {
        std::vector<std::future<std::pair<int, Verdict>>> runs;
        for (int i = first; i < std::min(scripts, first + kParallel); ++i)
            runs.push_back(std::async(std::launch::async, [&texts, i] {
                TempDir dir;
                dir.Write("input.json", texts[size_t(i)].dump());
                auto run = Platform::Testing::RunProgram(
                    KETCH_EXECUTABLE,
                    {"--headless", "--seconds", std::to_string(kSeconds + 1), "--seed", std::to_string(i),
                     "--input", (dir / "input.json").string(), "--data-dir", (dir / "data").string(),
                     "--trace", (dir / "trace.jsonl").string()},
                    dir);
                Verdict v = Check(TraceEvents(dir / "trace.jsonl"));
                if (run.Status != 0 && v.Failure.empty())
                    v.Failure = "exit " + std::to_string(run.Status) + ": " + run.Err;
                return std::make_pair(i, v);
            }));
        for (auto& r : runs) {
            auto [i, v] = r.get();
            rounds += v.Rounds;
            if (!v.Failure.empty() && failures++ < 5) ADD_FAILURE() << "script " << i << ": " << v.Failure;
        }
    }
    EXPECT_EQ(failures, 0);
    RecordProperty("rounds", rounds);
}

} // namespace
