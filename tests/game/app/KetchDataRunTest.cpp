// Runs the ketch executable twice on one data directory: what the first run saved, and what was
// changed in the store between the runs, is what the second run reads and saves again.

#include "platform/storage/PrefsStore.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using Platform::Testing::TempDir;

/// Exit status of ketch with `args`, its output sent to files in `dir`.
int RunKetch(const std::vector<std::string>& args, const TempDir& dir, std::string* err) {
    auto r = Platform::Testing::RunProgram(KETCH_EXECUTABLE, args, dir);
    *err = r.Err;
    return r.Status;
}

/// The values of the last prefs event in a trace file.
nlohmann::json LastPrefsEvent(const std::filesystem::path& trace) {
    std::istringstream lines(TempDir::Read(trace));
    nlohmann::json last;
    for (std::string line; std::getline(lines, line);) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("type", "") == "prefs") last = event["values"];
    }
    return last;
}

TEST(KetchDataRunTest, TheSecondRunReadsWhatWasStoredBefore) {
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    auto run = [&](const char* trace) {
        std::string err;
        int status = RunKetch(
            {"--headless", "--frames", "120", "--data-dir", data.string(), "--trace", (dir / trace).string()},
            dir, &err);
        EXPECT_EQ(status, 0) << err;
        return LastPrefsEvent(dir / trace);
    };

    nlohmann::json first = run("first.jsonl");
    EXPECT_EQ(first.value("Level", -1), 0) << first.dump();
    EXPECT_EQ(first.value("Money", -1), 0) << first.dump();
    EXPECT_EQ(first.value("SoundEnabled", -1), 1) << first.dump();
    EXPECT_EQ(first.value("TutorialCompleted", -1), 0) << first.dump();

    {
        auto prefs = Platform::Storage::PrefsStore::OpenInDirectory(data);
        EXPECT_EQ(prefs->GetInt("Level", -1), 0);
        prefs->SetInt("Level", 6);
        prefs->SetInt("Money", 1234);
        prefs->SetInt("SoundEnabled", 0);
        ASSERT_TRUE(prefs->Save());
    }

    nlohmann::json second = run("second.jsonl");
    EXPECT_EQ(second.value("Level", -1), 6) << second.dump();
    EXPECT_EQ(second.value("Money", -1), 1234) << second.dump();
    EXPECT_EQ(second.value("SoundEnabled", -1), 0) << second.dump();
    // The rest was kept from the first run.
    EXPECT_EQ(second.value("GamesPlayed", -1), 0) << second.dump();
}

} // namespace
