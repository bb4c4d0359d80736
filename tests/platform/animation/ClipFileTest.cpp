#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/assets/ContentLibrary.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Animation;
using Platform::Testing::TempDir;
using Platform::Testing::TestRuntime;

namespace {

// A content root in a temp folder with the animation types registered.
struct Content {
    TestRuntime rt;
    TempDir dir;
    Assets::TypeRegistry types;
    Content() { RegisterTypes(types); }
    std::string Problems(const Assets::ContentLibrary& library) const {
        std::string out;
        for (auto& p : library.Problems())
            out += p.Message() + "\n";
        return out;
    }
    // Writes a bad file, loads it as a T and uses it (`use` must fail); expects the messages of both
    // steps to name the file and the fault.
    template <class T, class Use>
    void ExpectFault(const std::string& path, const std::string& text, const char* fault, Use use) {
        rt.ClearLog();
        dir.Write(path, text);
        Assets::ContentLibrary library(dir.Path(), types);
        auto asset = library.LoadConfig<T>(path);
        if (asset) {
            EXPECT_FALSE(use(*asset));
        }
        std::string messages = Problems(library) + rt.LogText();
        EXPECT_NE(messages.find(path), std::string::npos) << messages;
        EXPECT_NE(messages.find(fault), std::string::npos) << "expected \"" << fault << "\" in:\n"
                                                           << messages;
    }
};

const char* kClipHeader = R"("type": "Platform::Animation::AnimationClipAsset")";

TEST(ClipFileTest, ClipsSurviveTheirFileFormAndSampleBetweenKeys) {
    AnimationClip clip("Wave", 0.5f);
    clip.AddRotationEuler("Hand", 0.0f, {0, 0, 0});
    clip.AddRotationEuler("Hand", 0.25f, {10, 80, -30});
    clip.AddRotationEuler("Hand", 0.5f, {0, 89.999f, 20}); // close to where Euler angles lose precision
    clip.AddPosition("Hips", 0.0f, {0, 1, 0});
    clip.AddPosition("Hips", 0.5f, {0, 1.1f, 0.2f});
    Content c;
    c.dir.Write("animations/Wave.json", AnimationClipAsset::ToJson(clip).dump());
    Assets::ContentLibrary library(c.dir.Path(), c.types);
    auto asset = library.LoadConfig<AnimationClipAsset>("animations/Wave.json");
    ASSERT_TRUE(asset) << c.Problems(library);
    ClipPtr back = asset->Clip();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Wave"); // the file's name
    EXPECT_FLOAT_EQ(back->Length, 0.5f);
    for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f}) {
        Quat a = clip.FindTrack("Hand")->SampleRotation(t), b = back->FindTrack("Hand")->SampleRotation(t);
        EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f) << "at " << t;
        EXPECT_NEAR(glm::distance(clip.FindTrack("Hips")->SamplePosition(t),
                                  back->FindTrack("Hips")->SamplePosition(t)),
                    0.0f, 1e-4f);
    }
    // Half way between two keys is half the move; outside the keys the end values hold.
    EXPECT_NEAR(back->FindTrack("Hips")->SamplePosition(0.25f).z, 0.1f, 1e-5f);
    EXPECT_NEAR(back->FindTrack("Hips")->SamplePosition(9.0f).y, 1.1f, 1e-5f);
}

// The animator samples with the key found last frame as a head start; whatever way time moves
// (on, back, by more than a key, off either end) it must find the key a full search finds.
TEST(ClipFileTest, HintedSamplingFindsTheKeysAFullSearchFinds) {
    BoneTrack track;
    const float times[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.55f, 1.0f};
    for (size_t i = 0; i < std::size(times); ++i) {
        track.Rotations.push_back({times[i], glm::angleAxis(float(i) * 0.7f, glm::vec3(0, 1, 0))});
        track.Positions.push_back({times[i], glm::vec3(float(i), float(i * i), 0.0f)});
    }
    uint32_t rot = 0, pos = 0;
    const float walk[] = {-0.5f, 0.0f, 0.05f, 0.1f, 0.12f, 0.3f,  0.52f, 0.54f, 0.9f, 1.0f,
                          3.0f,  0.2f, 0.0f,  0.6f, 0.55f, -1.0f, 0.99f, 0.26f, 0.25f};
    for (float t : walk) {
        const Quat a = track.SampleRotation(t), b = track.SampleRotation(t, rot);
        EXPECT_EQ(glm::vec4(a.x, a.y, a.z, a.w), glm::vec4(b.x, b.y, b.z, b.w)) << "t " << t;
        EXPECT_EQ(track.SamplePosition(t), track.SamplePosition(t, pos)) << "t " << t;
    }
    uint32_t stale = 99; // a hint past the keys (the clip changed under it) still finds the key
    EXPECT_EQ(track.SamplePosition(0.3f, stale), track.SamplePosition(0.3f));
}

TEST(ClipFileTest, BadClipFilesNameTheFileAndTheFault) {
    struct Case {
        const char* body;
        const char* fault;
    };
    // Problems found while loading, then problems found when the clip is first used.
    const Case cases[] = {
        {R"("Length": "long")", "field 'Length'"},
        {R"("Tracks": [{"Bone": "B", "Rotation": [[0, 1, 2]]}])",
         "field 'Tracks[0].Rotation[0]': expected a [time, x, y, z] key"},
        {R"("Tracks": [{"Bone": "B", "Position": [[0, 1, 2, "x"]]}])", "field 'Tracks[0].Position[0]"},
        {R"("Tracks": [{"Bone": "B", "Rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}])",
         "key times must increase"},
        {R"("Tracks": [{"Bone": "B", "Rotation": [[-1, 0, 0, 0]]}])", "before the start of the clip"},
        {R"("Tracks": [{"Bone": "B", "Rotatoin": []}])", "field 'Tracks[0].Rotatoin'"},
        {R"("Length": -1)", "length -1 is not a positive number of seconds"},
        {R"("Length": 1, "Tracks": [{"Bone": "B", "Rotation": [[2, 0, 0, 0]]}])", "outside 0..1"},
        {R"("Tracks": [{"Bone": "B"}])", "has no keys"},
        {R"("Tracks": [{"Bone": "B", "Rotation": [[0, 0, 0, 0]]}, {"Bone": "B", "Rotation": [[0, 0, 0, 0]]}])",
         "Tracks[1]: a second track for the bone \"B\""},
    };
    Content c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        c.ExpectFault<AnimationClipAsset>("animations/Bad.json",
                                          std::string("{") + kClipHeader + ", " + k.body + "}", k.fault,
                                          [](const AnimationClipAsset& a) { return a.Clip() != nullptr; });
    }
}

TEST(ClipFileTest, ControllersComeFromContentAndAnimatorsTakeThemFromTemplates) {
    Content c;
    c.dir.Write("animations/Idle.json",
                std::string("{") + kClipHeader +
                    R"(, "Length": 1, "Tracks": [{"Bone": "Arm", "Rotation": [[0, 0, 30, 0]]}]})");
    c.dir.Write("animations/RunCycle.json", std::string("{") + kClipHeader + R"(, "Length": 0.7})");
    c.dir.Write("characters/hero_animator.json", R"({"type": "AnimatorControllerAsset",
        "Parameters": {"speed": 1}, "DefaultState": "Idle",
        "States": [{"Name": "Run", "Clip": {"asset": "animations/RunCycle.json"}, "SpeedParameter": "speed"},
                   {"Name": "Idle", "Clip": {"asset": "animations/Idle.json"}},
                   {"Name": "Hit", "Clip": {"asset": "animations/Idle.json"}, "Loop": false, "Speed": 1.5}]})");
    c.dir.Write("templates/hero.json", R"({"name": "Hero",
        "components": [{"type": "Animator", "Controller": {"asset": "characters/hero_animator.json"}}],
        "children": [{"name": "Arm"}]})");
    Assets::ContentLibrary library(c.dir.Path(), c.types);
    auto hero = library.LoadTemplate("templates/hero.json");
    ASSERT_TRUE(hero) << c.Problems(library);
    SceneObject& instance = hero->Instantiate(c.rt.GetEngine(), nullptr);
    c.rt.Step();
    Animator* animator = instance.GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    const AnimatorController& controller = *animator->Controller();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(controller.States()[0].Clip->Name, "RunCycle");
    EXPECT_FALSE(controller.States()[2].Loop);
    EXPECT_FLOAT_EQ(controller.States()[2].Speed, 1.5f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(instance.GetTransform().Find("Arm")->LocalRotation())).y, 30.0f,
                1e-3f);

    struct Case {
        const char* states;
        const char* fault;
    };
    const Case cases[] = {
        {R"("States": [])", "needs at least one state"},
        {R"("States": [{"Name": "Run", "Clip": {"asset": "animations/Sprint.json"}}])",
         "field 'States[0].Clip'"},
        {R"("States": [{"Name": "Run", "Clip": {"asset": "animations/Idle.json"}, "SpeedParameter": "pace"}])",
         "\"pace\", which is not declared"},
        {R"("States": [{"Name": "Idle", "Clip": {"asset": "animations/Idle.json"}},
                       {"Name": "Idle", "Clip": {"asset": "animations/Idle.json"}}])",
         "two states are named \"Idle\""},
        {R"("States": [{"Name": "Idle", "Clip": {"asset": "animations/Idle.json"}}], "DefaultState": "Jump")",
         "no state is named \"Jump\""},
        {R"("Parameters": {"speed": "fast"}, "States": [])", "field 'Parameters"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.states);
        c.ExpectFault<AnimatorControllerAsset>(
            "characters/bad.json", std::string(R"({"type": "AnimatorControllerAsset", )") + k.states + "}",
            k.fault, [](const AnimatorControllerAsset& a) { return a.Controller() != nullptr; });
    }
}

} // namespace
