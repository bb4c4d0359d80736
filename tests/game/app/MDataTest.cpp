/*
 * Runs the saved-data manager against an in-memory prefs store, so one test can look both at the
 * store and at the backend map that stands for the disk. A start puts the store in the engine as a
 * service, adds the manager inside a build scope and steps one frame, after which the loaded
 * values can be read. Setting a value changes the store, but only some values flush it, and a
 * flush carries along whatever else is pending. A restart is played by feeding one start's backend
 * map to the next.
 */
#include "game/app/MData.h"
#include "framework/core/managers/Managers.h"
#include "platform/storage/IPrefsBackend.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Storage;
using Ketch::AppManagers::MData;
using Loomwork::Core::ManagersCore::Managers;
using Platform::Testing::TestRuntime;

namespace {

/// One start of the app on a store that holds `stored` on disk.
struct AppStart {
    explicit AppStart(PrefsMap stored = {}) {
        auto backend = std::make_unique<MemoryPrefsBackend>();
        backend->Stored = std::move(stored);
        // The raw pointer is taken before the backend moves into the store, and stays good for as
        // long as the store keeps it.
        disk = backend.get();
        prefs = std::make_unique<PrefsStore>(std::move(backend));
        rt.GetEngine().SetService(prefs.get());
        {
            Engine::BuildScope scope(rt.GetEngine());
            data = &rt.Create("MData").AddComponent<MData>();
        }
        rt.Step();
    }
    // The engine lets go of the store before any member is destroyed.
    ~AppStart() { rt.GetEngine().SetService<PrefsStore>(nullptr); }

    // Declared before the runtime, so the store is destroyed after it.
    std::unique_ptr<PrefsStore> prefs;
    MemoryPrefsBackend* disk = nullptr;
    TestRuntime rt;
    MData* data = nullptr;
};

TEST(MDataTest, FreshInstallStartsOnDefaultsAndWritesThemBack) {
    AppStart app;
    MData& d = *app.data;
    EXPECT_EQ(Managers::Resolve<MData>(), &d);
    EXPECT_EQ(d.Level.Value(), 0);
    EXPECT_EQ(d.Money.Value(), 0);
    EXPECT_TRUE(d.SoundEnabled.Value());
    EXPECT_TRUE(d.VibrationEnabled.Value());
    EXPECT_FALSE(d.TutorialCompleted.Value());
    for (auto* counter : {&d.GamesPlayed, &d.RoundsPlayed, &d.WinsInARow, &d.LosesInARow})
        EXPECT_EQ(counter->Value(), 0);
    EXPECT_EQ(d.LevelIndicator.Value(), 0);
    EXPECT_EQ(d.CurrentDifficulty.Value(), 0);

    // Every key is in the store; the flushes of Level, Money and TutorialCompleted put the ones
    // bound before them on disk.
    for (const char* key : {"SoundEnabled", "VibrationEnabled", "Level", "Money", "TutorialCompleted",
                            "GamesPlayed", "RoundsPlayed", "WinsInARow", "LosesInARow"})
        EXPECT_TRUE(app.prefs->HasKey(key)) << key;
    // The four counters are bound after the last flush, so they are in the store but not yet here.
    EXPECT_EQ(app.disk->Stored.size(), 5u); // the keys bound up to TutorialCompleted
    EXPECT_EQ(std::get<int32_t>(app.disk->Stored.at("SoundEnabled")), 1);
}

TEST(MDataTest, OnlyLevelMoneyAndTutorialChangesReachTheDiskAtOnce) {
    AppStart app;
    MData& d = *app.data;
    // Gives -1 for a key that is not on disk, which no value set in this test can be mistaken for.
    // Booleans are stored as the integers 0 and 1.
    auto onDisk = [&](const char* key) {
        auto it = app.disk->Stored.find(key);
        return it == app.disk->Stored.end() ? -1 : std::get<int32_t>(it->second);
    };
    d.SoundEnabled.SetValue(false);
    d.GamesPlayed.SetValue(3);
    // Still the 1 flushed at start-up, while GamesPlayed has never been flushed at all.
    EXPECT_EQ(onDisk("SoundEnabled"), 1);
    EXPECT_EQ(onDisk("GamesPlayed"), -1);
    // A reward paid is on disk at once: a kill before the next win must not take it back.
    d.Money.SetValue(120);
    EXPECT_EQ(onDisk("Money"), 120);
    // The flush for Money writes the whole store, so the pending sound change goes with it.
    EXPECT_EQ(onDisk("SoundEnabled"), 0);

    d.Level.SetValue(1);
    EXPECT_EQ(onDisk("Level"), 1);

    // Set before TutorialCompleted on purpose: that flush is what takes the 2 to disk.
    d.WinsInARow.SetValue(2);
    d.TutorialCompleted.SetValue(true);
    EXPECT_EQ(onDisk("TutorialCompleted"), 1);
    EXPECT_EQ(onDisk("WinsInARow"), 2);
    // Run-only values are never stored.
    d.CurrentDifficulty.SetValue(2);
    d.LevelIndicator.SetValue(7);
    EXPECT_FALSE(app.prefs->HasKey("CurrentDifficulty"));
    EXPECT_FALSE(app.prefs->HasKey("LevelIndicator"));
}

TEST(MDataTest, ARestartReadsTheSavedValuesAndTheIndicatorCatchesUp) {
    PrefsMap saved;
    {
        AppStart first;
        first.data->Level.SetValue(4);
        first.data->LevelIndicator.SetValue(3); // the round-end window was still open
        first.data->Money.SetValue(250);
        first.data->VibrationEnabled.SetValue(false);
        first.data->LosesInARow.SetValue(2);
        first.data->CurrentDifficulty.SetValue(-1);
        // VibrationEnabled and LosesInARow changed after the flush for Money, so without this save
        // the copy below would lack them.
        first.prefs->Save();
        saved = first.disk->Stored;
    }
    AppStart second(saved);
    MData& d = *second.data;
    EXPECT_EQ(d.Level.Value(), 4);
    // The 3 was never stored; the indicator starts from the loaded level instead.
    EXPECT_EQ(d.LevelIndicator.Value(), 4);
    EXPECT_EQ(d.Money.Value(), 250);
    EXPECT_FALSE(d.VibrationEnabled.Value());
    EXPECT_TRUE(d.SoundEnabled.Value());
    EXPECT_EQ(d.LosesInARow.Value(), 2);
    EXPECT_EQ(d.CurrentDifficulty.Value(), 0);
}

TEST(MDataTest, SubscribersBeforeInitialisationSeeTheLoadedValue) {
    TestRuntime rt;
    PrefsStore prefs(std::make_unique<MemoryPrefsBackend>());
    prefs.SetInt("Money", 75);
    rt.GetEngine().SetService(&prefs);
    std::vector<int32_t> seen;
    MData* data = nullptr;
    Rx::DisposableBag bag;
    {
        Engine::BuildScope scope(rt.GetEngine());
        data = &rt.Create("MData").AddComponent<MData>();
        bag.Add(data->Money.Subscribe([&](int32_t v) { seen.push_back(v); }));
    }
    rt.Step();
    // The subscription first delivers the current default, 0, and then the stored 75 once the
    // manager initialises.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 75}));
    bag.Clear();
    // Here the store is declared after the runtime and is destroyed first, so the engine must drop
    // its pointer before that.
    rt.GetEngine().SetService<PrefsStore>(nullptr);
}

} // namespace
