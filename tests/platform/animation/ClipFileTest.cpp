#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Platform;
using namespace Platform::Animation;
using nlohmann::json;

namespace {

TEST(ClipFileTest, ClipsSurviveTheirJsonFormAndSampleBetweenKeys) {
    AnimationClip clip("Wave", 0.5f);
    clip.AddRotationEuler("Hand", 0.0f, {0, 0, 0});
    clip.AddRotationEuler("Hand", 0.25f, {10, 80, -30});
    clip.AddRotationEuler("Hand", 0.5f, {0, 0, 0});
    clip.AddPosition("Hips", 0.0f, {0, 1, 0});
    clip.AddPosition("Hips", 0.5f, {0, 1.1f, 0.2f});
    std::string error;
    auto back = ClipLibrary::Parse(json::parse(ClipLibrary::ToJson(clip).dump()), "wave.json", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Name, "Wave");
    EXPECT_FLOAT_EQ(back->Length, 0.5f);
    for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f}) {
        Quat a = clip.FindTrack("Hand")->SampleRotation(t), b = back->FindTrack("Hand")->SampleRotation(t);
        EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f) << "at " << t;
        EXPECT_NEAR(glm::distance(clip.FindTrack("Hips")->SamplePosition(t),
                                  back->FindTrack("Hips")->SamplePosition(t)),
                    0.0f, 1e-4f);
    }
    // Half way between two keys is half the turn; outside the keys the end values hold.
    const BoneTrack& hips = *back->FindTrack("Hips");
    EXPECT_NEAR(hips.SamplePosition(0.25f).z, 0.1f, 1e-5f);
    EXPECT_NEAR(hips.SamplePosition(9.0f).y, 1.1f, 1e-5f);
}

TEST(ClipFileTest, BadClipFilesNameTheFileAndTheFault) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {R"([1, 2])", "one JSON object"},
        {R"({"length": 1})", "\"name\""},
        {R"({"name": "A", "length": "long"})", "\"length\""},
        {R"({"name": "A", "length": -1})", "length -1"},
        {R"({"name": "A", "length": 1, "tracks": {}})", "\"tracks\" must be an array"},
        {R"({"name": "A", "length": 1, "tracks": [{"rotation": []}]})",
         "tracks[0]: each track needs a \"bone\""},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[0, 1, 2]]}]})",
         "tracks[0].rotation[0]: expected [time, x, y, z]"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "position": [[0, 1, 2, "x"]]}]})",
         "tracks[0].position[0]"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
         "out of time order"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[2, 0, 0, 0]]}]})",
         "outside 0..1"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B"}]})", "has no keys"},
        {R"({"name": "A", "length": 1, "tracks": [{"bone": "B", "rotation": [[0, 0, 0, 0]]},
                                                   {"bone": "B", "rotation": [[0, 0, 0, 0]]}]})",
         "a second track for bone \"B\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ClipLibrary::Parse(json::parse(c.text), "content/animations/a.json", error)) << c.text;
        EXPECT_NE(error.find("content/animations/a.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in: " << error;
    }
}

TEST(ClipFileTest, AFolderLoadsItsGoodFilesAndReportsTheOthers) {
    Testing::TestRuntime rt;
    auto dir = std::filesystem::temp_directory_path() / ("ketch_clips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"name": "Good", "length": 1, "tracks": []})";
    std::ofstream(dir / "broken.json") << R"({"name": "Broken", "length": )";
    std::ofstream(dir / "notes.txt") << "not a clip";
    ClipLibrary library;
    EXPECT_EQ(library.LoadDirectory(dir), 1u);
    EXPECT_TRUE(library.Find("Good"));
    EXPECT_EQ(rt.Errors("broken.json: not valid JSON"), 1u);
    EXPECT_EQ(library.LoadDirectory(dir / "missing"), 0u);
    EXPECT_EQ(rt.Errors("cannot read the folder"), 1u);
    std::filesystem::remove_all(dir);
}

TEST(ClipFileTest, ControllersComeFromJsonWithTheirClipsChecked) {
    ClipLibrary clips;
    clips.Add(std::make_shared<AnimationClip>("Idle", 1.0f));
    clips.Add(std::make_shared<AnimationClip>("RunCycle", 0.7f));
    std::string error;
    auto controller = AnimatorController::Parse(json::parse(R"({
        "parameters": {"speed": 1},
        "default": "Idle",
        "states": [{"name": "Run", "clip": "RunCycle", "speedParameter": "speed"},
                   {"name": "Idle"},
                   {"name": "Hit", "clip": "Idle", "loop": false, "speed": 1.5}]})"),
                                                clips, "controller.json", error);
    ASSERT_TRUE(controller) << error;
    ASSERT_EQ(controller->States().size(), 3u);
    EXPECT_EQ(controller->States()[size_t(controller->DefaultState())].Name, "Idle");
    EXPECT_EQ(controller->States()[0].Clip->Name, "RunCycle");
    EXPECT_FALSE(controller->States()[2].Loop);
    EXPECT_FLOAT_EQ(controller->States()[2].Speed, 1.5f);

    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"states": []})", "\"states\" must be a non-empty array"},
        {R"({"states": [{"name": "Run", "clip": "Sprint"}]})", "states[0].clip: no clip named \"Sprint\""},
        {R"({"states": [{"name": "Run", "clip": "RunCycle", "speedParameter": "pace"}]})",
         "\"pace\", which is not declared"},
        {R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "two states are named \"Idle\""},
        {R"({"states": [{"name": "Idle"}], "default": "Jump"})", "no state named \"Jump\""},
        {R"({"parameters": {"speed": "fast"}, "states": [{"name": "Idle"}]})", "parameters.speed"},
        {R"({"states": [{"name": "Idle", "loop": 1}]})", "states[0].loop"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(AnimatorController::Parse(json::parse(c.text), clips, "c.json", error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\" in: " << error;
    }
}

} // namespace
