/*
 * Steps a TestRuntime frame by frame to check three start-up results: the dots of the loading
 * caption, the authored time scale together with the initialized flag, and the curve that UI
 * scales ease with. BootSettings writes component members directly, and MakeApp builds the App
 * object that the last two tests share. Components are added and filled in while a BuildScope is
 * open, so their values are in place when it closes, before the first Step.
 */
#include "framework/core/operations/Operations.h"
#include "framework/ui/UITweens.h"
#include "game/app/AppCore.h"
#include "game/app/AppLoader.h"
#include "game/app/AppParameters.h"
#include "game/configs/CurvesConfig.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace Ketch::AppManagers {
struct BootSettings {
    static void Caption(AppLoader& loader, Platform::UI::Text& text) {
        loader._loadingText = Platform::Ref(&text);
    }
    static void TimeScale(AppCore& core, float scale) { core._authoredTimeScale = scale; }
};
} // namespace Ketch::AppManagers

using namespace Platform;
using namespace Ketch::AppManagers;
using Platform::Testing::TestRuntime;

namespace {

TEST(BootTest, LoadingCaptionCyclesEveryThirdOfASecondStartingWithOneDot) {
    TestRuntime rt;
    UI::UISystem ui(rt.GetEngine(), "");
    rt.GetEngine().RegisterScene("MainScene", [](Engine&, Scene&) { return true; });
    auto& screen = rt.Create("LoadingScreen");
    rt.GetEngine().MakePersistent(screen);
    auto& caption = rt.Create("Caption", &screen.GetTransform());
    auto& text = caption.AddComponent<UI::Text>();
    text.Value = "Loading";
    {
        Engine::BuildScope scope(rt.GetEngine());
        screen.AddComponent<UI::CanvasGroup>();
        BootSettings::Caption(screen.AddComponent<AppLoader>(), text);
    }
    // Holds only the transitions, as frame number and new text, so both the order of the captions
    // and the gaps between them can be checked.
    std::vector<std::pair<int, std::string>> changes;
    // Changes about 18 frames apart fall near frames 18, 36, 54 and 72, so 80 frames are enough
    // for the fourth, where the cycle is back at one dot.
    for (int frame = 1; frame <= 80; ++frame) {
        rt.Step();
        // Until something is recorded, the reference is the authored caption; after that it is the
        // last recorded text.
        if (changes.empty() ? text.Value != "Loading" : changes.back().second != text.Value)
            changes.emplace_back(frame, text.Value);
    }
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0].second, "Loading.");
    EXPECT_EQ(changes[1].second, "Loading..");
    EXPECT_EQ(changes[2].second, "Loading...");
    EXPECT_EQ(changes[3].second, "Loading.");
    EXPECT_NEAR(changes[0].first, 18, 1); // 0.3 s at 60 frames per second
    EXPECT_NEAR(changes[1].first - changes[0].first, 18, 1);
    EXPECT_TRUE(screen.IsAlive()); // waits for the application to be initialised
}

void MakeApp(TestRuntime& rt, float timeScale = 1.0f) {
    auto& app = rt.Create("App");
    Engine::BuildScope scope(rt.GetEngine());
    app.AddComponent<AppParameters>();
    BootSettings::TimeScale(app.AddComponent<AppCore>(), timeScale);
    app.AddComponent<PreloadOperation>();
    app.AddComponent<Loomwork::Core::OperationsCore::Operations>();
}

TEST(BootTest, AuthoredTimeScaleAppliesAndInitializedComesAfterTheWaits) {
    TestRuntime rt;
    MakeApp(rt, 0.5f);
    auto& app = *rt.GetEngine().FindObject("App");
    // Read before any frame has run, and through a static accessor rather than the app object: a
    // true value left from an earlier runtime would fail here.
    EXPECT_FALSE(AppCore::AppInitialized().Value());
    rt.Step(3);
    EXPECT_EQ(rt.GetTime().TimeScale(), 0.5f);
    EXPECT_EQ(rt.GetTime().TargetFrameRate(), 60);
    EXPECT_TRUE(AppCore::AppInitialized().Value()); // nothing to wait for here
    // No Step follows, so the new scale has to reach the engine's time within SetValue itself.
    app.GetComponent<AppCore>()->TimeScale.SetValue(2.0f);
    EXPECT_EQ(rt.GetTime().TimeScale(), 2.0f);
}

TEST(BootTest, UIScalesEaseWithTheCurvePresetOnceBooted) {
    Platform::Testing::TempDir dir;
    dir.Write("configs/curves.json", R"({"type": "Ketch::Configs::CurvesConfig", "CurvePresets": {
        "EaseInOut": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}})"); // a straight line
    TestRuntime rt;
    Ketch::Testing::GameContent content(rt.GetEngine(), dir.Path());
    ASSERT_TRUE(content.Library.LoadConfig<Ketch::Configs::CurvesConfig>("configs/curves.json"));
    using Loomwork::Core::UI::CurrentUIEaseInOut;
    // Loading the config is not enough to change the easing: until the app has booted, the
    // built-in function still answers.
    EXPECT_NEAR(CurrentUIEaseInOut()(0.25f), Loomwork::Core::UI::UIEaseInOut(0.25f), 1e-5f);
    MakeApp(rt);
    rt.Step(3);
    // The preset runs straight from (0, 0) to (1, 1), so an input of 0.25 has to come back as
    // 0.25.
    EXPECT_NEAR(CurrentUIEaseInOut()(0.25f), 0.25f, 1e-4f);
    // The source is set through a free function and does not belong to this runtime, so it is
    // emptied here rather than left for the tests that follow.
    Loomwork::Core::UI::SetUIEaseInOutSource({});
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
}

} // namespace
