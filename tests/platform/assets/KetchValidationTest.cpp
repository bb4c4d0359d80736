// Runs the ketch executable on fixture content trees: validation, and a short headless run.

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

using Platform::Testing::RunResult;
using Platform::Testing::TempDir;

RunResult RunKetch(const std::vector<std::string>& args, const TempDir& dir) {
    return Platform::Testing::RunProgram(KETCH_EXECUTABLE, args, dir);
}

std::string Fixture(const char* name) {
    return std::string(KETCH_SOURCE_DIR) + "/tests/platform/assets/fixtures/" + name;
}

TEST(KetchValidationTest, ValidateContentExitsZeroOnlyWithoutProblems) {
    TempDir dir;
    RunResult good = RunKetch({"--validate-content", "--content", Fixture("good")}, dir);
    EXPECT_EQ(good.Status, 0) << good.Out << good.Err;
    EXPECT_NE(good.Out.find("2 files checked, 0 problems"), std::string::npos) << good.Out;

    RunResult broken = RunKetch({"--validate-content", "--content", Fixture("broken")}, dir);
    EXPECT_EQ(broken.Status, 1) << broken.Out << broken.Err;
    EXPECT_NE(broken.Out.find("3 files checked, 3 problems"), std::string::npos) << broken.Out;
    for (const char* line : {
             "configs/core.json:3:22: bad JSON: syntax error",
             "scenes/MainScene.json: object 'World/Object', field 'template': template "
             "'templates/barrel.json' does "
             "not exist",
             "templates/crate.json: object 'Crate', component 'Ketch::Components::CNope', field "
             "'components[0]': "
             "unknown type 'Ketch::Components::CNope'",
         })
        EXPECT_NE(broken.Err.find(line), std::string::npos) << line << "\n" << broken.Err;

    RunResult nowhere = RunKetch({"--validate-content", "--content", (dir / "absent").string()}, dir);
    EXPECT_EQ(nowhere.Status, 2);
    EXPECT_NE(nowhere.Err.find("the content folder '" + (dir / "absent").string() + "' does not exist"),
              std::string::npos)
        << nowhere.Err;
}

TEST(KetchValidationTest, HeadlessRunLoadsTheMainSceneAndSavesPrefs) {
    TempDir dir;
    const std::string trace = (dir / "trace.jsonl").string();
    RunResult run = RunKetch({"--headless", "--frames", "3", "--content", Fixture("good"), "--data-dir",
                              (dir / "data").string(), "--trace", trace},
                             dir);
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string lines = TempDir::Read(trace);
    EXPECT_NE(lines.find(R"("event":"loaded","frame":)"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("name":"MainScene")"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("type":"prefs")"), std::string::npos) << lines;
    EXPECT_TRUE(std::filesystem::exists(dir / "data/prefs.db"));

    RunResult broken = RunKetch({"--headless", "--frames", "3", "--content", Fixture("broken"), "--data-dir",
                                 (dir / "data").string()},
                                dir);
    EXPECT_EQ(broken.Status, 1);
    EXPECT_NE(broken.Err.find("template 'templates/barrel.json' does not exist"), std::string::npos)
        << broken.Err;
    EXPECT_NE(broken.Err.find("Scene 'MainScene' could not be loaded"), std::string::npos) << broken.Err;
}

// The game's own content with one level broken: the boot fails loudly instead of showing the
// loading screen for ever.
TEST(KetchValidationTest, AMainSceneThatDoesNotLoadEndsAHeadlessRunWithItsProblems) {
    TempDir dir;
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(std::string(KETCH_SOURCE_DIR) + "/content", content,
                          std::filesystem::copy_options::recursive);
    std::string level = TempDir::Read(content / "levels/Level2.json");
    level.insert(level.find('\n') + 1, "  \"name\" \"Level2\",\n"); // line 2 lacks its colon
    dir.Write("content/levels/Level2.json", level);
    const std::string trace = (dir / "trace.jsonl").string();
    RunResult run = RunKetch({"--headless", "--seconds", "20", "--content", content.string(), "--data-dir",
                              (dir / "data").string(), "--trace", trace},
                             dir);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("levels/Level2.json:2:"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("The game cannot start: levels/Level2.json:2:"), std::string::npos) << run.Err;
    const std::string lines = TempDir::Read(trace);
    EXPECT_NE(lines.find(R"("event":"boot-failed")"), std::string::npos) << lines;
    // It ends at once, not after the 20 seconds.
    auto last = nlohmann::json::parse(lines.substr(lines.rfind('{')));
    EXPECT_LT(last["time"].get<double>(), 1.0) << lines;
}

TEST(KetchValidationTest, ARecordingThatCannotBeWrittenIsRefusedAtStart) {
    TempDir dir;
    RunResult run = RunKetch({"--headless", "--frames", "3", "--content", Fixture("good"), "--record",
                              (dir / "no/such/run.json").string()},
                             dir);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_NE(run.Err.find("cannot write the recording"), std::string::npos) << run.Err;
}

} // namespace
