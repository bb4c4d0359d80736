// Runs the ketch executable twice on one data directory: what the first run saved, and what was
// changed in the store between the runs, is what the second run reads and saves again.

#include "platform/storage/PrefsStore.h"
#include "tests/platform/assets/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace {

using Platform::Testing::TempDir;

/// Exit status of ketch with `args`, its output sent to files in `dir`.
int RunKetch(const std::vector<std::string>& args, const TempDir& dir, std::string* err) {
    const std::string out = (dir / "stdout.txt").string(), errFile = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{KETCH_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = -1;
    pid_t pid = 0;
    if (posix_spawn(&pid, KETCH_EXECUTABLE, &actions, nullptr, argv.data(), environ) == 0) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    *err = TempDir::Read(errFile);
    return status;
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
