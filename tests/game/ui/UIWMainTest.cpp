/*
 * Runs the main menu from its first appearance to the launch of a round, with the real round
 * manager and a small test world loaded beside it. A trace file is opened before the scene is
 * built and closed before it is read, so it covers the window's whole life. In between, simulated
 * taps check that the settings button keeps its touch to itself and that only the first touch
 * elsewhere launches. Launches are counted twice: by the menu when it accepts the touch, and by
 * the RoundStarted event once the round begins.
 */
#include "tests/game/ui/MainMenuScene.h"

#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "game/app/Events.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "platform/core/Trace.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "tests/game/app/GameContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;
using Ketch::UI::UIWMain;
using Loomwork::Core::UI::UIM;

namespace {

// Each non-empty line is parsed as a JSON document of its own. A malformed line throws, which
// fails the test.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(UIWMainTest, ContentMenuShowsTracesAndLaunchesOnTheFirstTouchOnly) {
    const auto traceFile = std::filesystem::temp_directory_path() / "ketch_uiwmain_trace.jsonl";
    ASSERT_TRUE(Trace::Open(traceFile.string()));
    UITest::MainMenuScene scene;
    ASSERT_TRUE(scene.manager) << scene.rt.LogText();
    auto& rt = scene.rt;
    // The round manager the menu waits for, over the test levels of the world fixture.
    Storage::PrefsStore prefs{std::make_unique<Storage::MemoryPrefsBackend>()};
    rt.GetEngine().SetService(&prefs);
    Ketch::Testing::GameContent world(rt.GetEngine(), std::filesystem::path(KETCH_SOURCE_DIR) /
                                                          "tests/game/app/fixtures/world");
    ASSERT_TRUE(rt.GetEngine().LoadSceneNow("World", LoadSceneMode::Additive)) << rt.LogText();
    {
        Engine::BuildScope build(rt.GetEngine());
        auto& round = rt.Create("MGame");
        round.AddComponent<Ketch::AppManagers::MGame>();
        round.AddComponent<Ketch::AppManagers::OnGameplayStartOperation>();
        round.AddComponent<Loomwork::Core::OperationsCore::Operations>();
    }
    int launches = 0;
    Rx::DisposableBag bag;
    Ketch::AppManagers::Events::RoundStarted().Subscribe([&] { ++launches; }).AddTo(bag);
    // The lambda is a temporary that is gone once this statement ends, while the coroutine may
    // still be suspended. Its body must therefore use only its own locals and static calls, never
    // a captured variable.
    Tasks::RunParallel([&]() -> Tasks::Task<> {
        UIWMain* menu = co_await UIM::ResolveUIEntityAsync<UIWMain>();
        if (!menu) co_return;
        UIM::SetFadeColor(Color(0.1f, 0.13f, 0.2f, 1.0f));
        Tasks::RunParallel(UIM::FadeOut(0.3f));
        co_await UIM::ShowWindow<UIWMain>();
    }());
    // One second outlasts the 0.3 second fade, so the fade group's alpha can be expected to be
    // exactly zero below.
    rt.StepSeconds(1.0);
    auto* menu = scene.manager->ResolveUIEntity<UIWMain>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(scene.manager->CurrentWindow().Value().Get(), menu);
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
    EXPECT_EQ(scene.manager->FadeGroup()->Alpha, 0.0f);

    // The settings button takes its touch: no launch, one click sound cue.
    int clicks = 0;
    scene.manager->UiButtonClicked.Subscribe([&] { ++clicks; });
    // Taps count pixels from the bottom left, so this one lands at (58, 894).
    rt.Tap({24 + 34, 960 - 32 - 34}); // the settings button's centre, top left
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(launches, 0);
    // A touch anywhere else launches a round once (fade, load, start); a second touch does nothing.
    rt.Tap({270, 400});
    rt.Tap({270, 400});
    // Both taps come before the launch has had its second to finish, so this checks that a launch
    // in progress is not started again.
    EXPECT_EQ(menu->LaunchCount(), 1);
    rt.StepSeconds(1.0);
    EXPECT_EQ(launches, 1);
    auto* mWorld = Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MWorld>();
    ASSERT_TRUE(mWorld);
    EXPECT_NE(mWorld->CurrentLevel.Value(), nullptr);

    // Hiding the menu's window is what puts the "hidden" entry into the trace.
    RunParallel(scene.manager->HideCurrentWindow(true));
    rt.StepSeconds(0.5);
    // The trace must be closed before it is read, so that its last lines are in the file.
    Trace::Close();
    std::vector<std::string> windowEvents;
    for (const auto& line : ReadTrace(traceFile))
        if (line.value("type", "") == "window" && line.value("name", "") == "UIWMain")
            windowEvents.push_back(line.value("event", ""));
    // Exact equality also rules out a repeated "shown" or "hidden" for this window.
    EXPECT_EQ(windowEvents, (std::vector<std::string>{"shown", "hidden"}));
    std::filesystem::remove(traceFile);
}

} // namespace
