#include "tests/game/ui/MainMenuScene.h"

#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;
using Ketch::UI::UIWMain;
using Loomwork::Core::UI::UIM;

namespace {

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
    int launches = 0;
    Tasks::RunParallel([&]() -> Tasks::Task<> {
        UIWMain* menu = co_await UIM::ResolveUIEntityAsync<UIWMain>();
        if (!menu) co_return;
        menu->SetRoundLauncher([&]() -> Tasks::Task<> {
            ++launches;
            co_return;
        });
        UIM::SetFadeColor(Color(0.1f, 0.13f, 0.2f, 1.0f));
        Tasks::RunParallel(UIM::FadeOut(0.3f));
        co_await UIM::ShowWindow<UIWMain>();
    }());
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
    rt.Tap({24 + 34, 960 - 32 - 34}); // the settings button's centre, top left
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(launches, 0);
    // A touch anywhere else launches once; a second touch does nothing.
    rt.Tap({270, 400});
    rt.Tap({270, 400});
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(menu->LaunchCount(), 1);

    RunParallel(scene.manager->HideCurrentWindow(true));
    rt.StepSeconds(0.5);
    Trace::Close();
    std::vector<std::string> windowEvents;
    for (const auto& line : ReadTrace(traceFile))
        if (line.value("type", "") == "window" && line.value("name", "") == "UIWMain")
            windowEvents.push_back(line.value("event", ""));
    EXPECT_EQ(windowEvents, (std::vector<std::string>{"shown", "hidden"}));
    std::filesystem::remove(traceFile);
}

} // namespace
