#include "game/app/MConfig.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "platform/storage/PrefsStore.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace Ketch::AppManagers {
struct MConfigSettings {
    static void Levels(MConfig& m, std::shared_ptr<Configs::LevelsConfig> levels) {
        m._levelsConfig = {"configs/levels.json", std::move(levels)};
    }
    static void AllButLevels(MConfig& m) {
        m._devConfig = {"dev", std::make_shared<Configs::DevConfig>()};
        m._coreConfig = {"core", std::make_shared<Configs::CoreConfig>()};
        m._cameraConfig = {"camera", std::make_shared<Configs::CameraConfig>()};
    }
};
} // namespace Ketch::AppManagers

using namespace Platform;
using Ketch::AppManagers::MConfig;
using Ketch::AppManagers::MConfigSettings;
using Loomwork::Core::ManagersCore::Managers;
using Platform::Testing::TestRuntime;

namespace {

TEST(MConfigTest, TheMainSceneGivesEveryConfig) {
    Storage::PrefsStore prefs(std::make_unique<Storage::MemoryPrefsBackend>());
    TestRuntime rt;
    rt.GetEngine().SetService(&prefs);
    Ketch::Testing::GameContent content(rt.GetEngine());
    ASSERT_TRUE(rt.GetEngine().LoadSceneNow("MainScene")) << rt.LogText();
    rt.Step();
    MConfig* config = Managers::Resolve<MConfig>();
    ASSERT_NE(config, nullptr) << rt.LogText();
    EXPECT_NE(Managers::Resolve<Ketch::AppManagers::MData>(), nullptr);
    ASSERT_TRUE(config->Dev() && config->Core() && config->Camera() && config->Levels());
    EXPECT_FALSE(config->Dev()->EnableDevPanel);
    EXPECT_TRUE(config->Core()->ManualJump);
    EXPECT_LT(config->Camera()->MinLawDamping, config->Camera()->MaxLawDamping);
    // Rewards grow with progress and stop at the cap.
    const auto& levels = *config->Levels();
    EXPECT_EQ(levels.GetRoundReward(0), levels.DefaultRoundReward);
    EXPECT_GT(levels.GetRoundReward(10), levels.GetRoundReward(0));
    EXPECT_EQ(levels.GetRoundReward(1000000), levels.MaxRoundReward);
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
    rt.GetEngine().SetService<Storage::PrefsStore>(nullptr);
}

TEST(MConfigTest, MissingReferencesAreNamedInOrderAndKeepItUnregistered) {
    TestRuntime rt;
    MConfig* config = nullptr;
    {
        Engine::BuildScope scope(rt.GetEngine());
        config = &rt.Create("MConfig").AddComponent<MConfig>();
    }
    rt.Step(3);
    EXPECT_EQ(Managers::Resolve<MConfig>(), nullptr);
    std::vector<std::string> errors;
    for (const LogEntry& line : rt.LogLines())
        if (line.Level == LogLevel::Error) errors.push_back(line.Text);
    const std::string prefix = "<b>[MConfig]:</b> ";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          prefix + "DevConfig is not stated", prefix + "CoreConfig is not stated",
                          prefix + "CameraConfig is not stated", prefix + "LevelsConfig is not stated",
                          prefix + "Couldn't initialize due to errors"}));

    // One missing reference is enough.
    rt.ClearLog();
    config->Object().SetActive(false);
    MConfigSettings::AllButLevels(*config);
    config->Object().SetActive(true);
    rt.Step();
    EXPECT_EQ(Managers::Resolve<MConfig>(), nullptr);
    EXPECT_EQ(rt.Errors("LevelsConfig is not stated"), 1u);
    EXPECT_EQ(rt.Errors("DevConfig"), 0u);
}

TEST(MConfigTest, AnIntervalOutsideTheLevelListIsClampedAtStart) {
    TestRuntime rt;
    auto levels = std::make_shared<Ketch::Configs::LevelsConfig>();
    levels->WhenAllLevelsCompletedChoose = Ketch::Configs::LevelsConfig::OnAllCompletedChoose::LoopInterval;
    levels->Levels.resize(3);
    levels->Interval = {1, 8};
    {
        Engine::BuildScope scope(rt.GetEngine());
        MConfig& config = rt.Create("MConfig").AddComponent<MConfig>();
        MConfigSettings::AllButLevels(config);
        MConfigSettings::Levels(config, levels);
    }
    rt.Step();
    ASSERT_NE(Managers::Resolve<MConfig>(), nullptr) << rt.LogText();
    EXPECT_EQ(levels->Interval, (IVec2{1, 2}));
    EXPECT_EQ(rt.Warnings("Interval (1, 8) lies outside the level list; using (1, 2)"), 1u) << rt.LogText();
}

} // namespace
