#include "game/app/ContentValidation.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

using Platform::Testing::TempDir;

namespace {

struct Validation {
    int Status;
    std::string Summary, Problems;
};

Validation Validate(const std::filesystem::path& root) {
    std::ostringstream summary, problems;
    int status = Ketch::AppManagers::RunContentValidation(root, Ketch::Testing::GameContent::Types(), summary,
                                                          problems);
    return {status, summary.str(), problems.str()};
}

TEST(ContentValidationTest, TheGameContentPasses) {
    Validation v = Validate(Ketch::Testing::RealContent());
    EXPECT_EQ(v.Status, 0) << v.Problems;
    EXPECT_NE(v.Summary.find(" 0 problems"), std::string::npos) << v.Summary;
}

TEST(ContentValidationTest, RulesAndProjectSettingsAreChecked) {
    TempDir dir;
    dir.Write("templates/level1.json", R"({"name": "Level1"})");
    dir.Write("templates/level2.json", R"({"name": "Level2"})");
    dir.Write("configs/levels.json", R"({
        "type": "LevelsConfig", "WhenAllLevelsCompletedChoose": "LoopInterval", "Interval": [1, 4],
        "Levels": [{"template": "templates/level1.json"}, {"template": "templates/level2.json"}]})");
    dir.Write("configs/empty.json",
              R"({"type": "LevelsConfig", "WhenAllLevelsCompletedChoose": "RandomFromInterval"})");
    dir.Write("configs/fine.json", R"({"type": "LevelsConfig", "Interval": [5, 9],
        "Levels": [{"template": "templates/level1.json"}]})");
    dir.Write("project/physics.json", R"({"gravity": [0, -9.81]})");
    Validation v = Validate(dir.Path());
    EXPECT_EQ(v.Status, 1);
    EXPECT_NE(v.Summary.find("6 files checked, 4 problems"), std::string::npos) << v.Summary << v.Problems;
    for (const char* line : {
             "configs/levels.json: field 'Interval': Interval (1, 4) does not lie in the 2 levels (positions "
             "0..1); "
             "the nearest that does is (1, 1)",
             "configs/empty.json: field 'Interval': WhenAllLevelsCompletedChoose picks from Interval, but "
             "Levels is "
             "empty",
             "configs/empty.json: field 'Levels': the list of levels is empty; the game needs at least one",
             "project/physics.json: ",
         })
        EXPECT_NE(v.Problems.find(line), std::string::npos) << line << "\n" << v.Problems;
    EXPECT_EQ(v.Problems.find("configs/fine.json"), std::string::npos) << v.Problems;
}

} // namespace
