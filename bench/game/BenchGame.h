#pragma once
// The game as `ketch --headless --autoplay --level NAME` runs it, in process, for the jump's
// benchmark, and the thread CPU clock it times frames with.

#include "game/app/AppParameters.h"
#include "game/boot/AutoPlayer.h"
#include "game/opponents/CBot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceServices.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <ctime>
#include <memory>
#include <vector>

namespace Ketch::Bench {

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

/// The game as `ketch --headless --autoplay --level NAME` runs it, in process.
struct Game {
    static constexpr int kWarmUp = 600; // the menu, the start of the round and the first bots noticing

    Platform::Storage::PrefsStore prefs{std::make_unique<Platform::Storage::MemoryPrefsBackend>()};
    Platform::Testing::TestRuntime rt;
    Platform::UI::UISystem ui{rt.GetEngine(), ""};
    Platform::Audio::AudioSystem audio{rt.GetEngine(), Platform::Audio::AudioSystem::DefaultBackend(true)};
    Platform::Device::DesktopDevice device{true, "com.ketchstudio.ketch", 540, 960};
    Ketch::Testing::GameContent content{rt.GetEngine()};
    Ketch::Boot::AutoPlayer player;
    int bots = 0;

    explicit Game(const char* level) {
        Ketch::AppManagers::AppParameters::StartLevel = level;
        Platform::Engine& engine = rt.GetEngine();
        engine.SetService(&prefs);
        engine.SetService<Platform::Device::DeviceServices>(&device);
        engine.GetInput().SetScreenSize({540, 960});
        engine.FrameStarted = [this](Platform::Engine& e) { player.Step(e); };
        engine.LoadSceneNow("Loading");
        rt.Step(kWarmUp);
        // Alive bots after the warm-up (some may be down already).
        std::vector<Ketch::Components::CBot*> found;
        engine.FindAllActive(found);
        bots = int(found.size());
    }
    ~Game() { Ketch::AppManagers::AppParameters::StartLevel.clear(); }
};

} // namespace Ketch::Bench
