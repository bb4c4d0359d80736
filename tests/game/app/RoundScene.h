#pragma once
// The round's managers, operations, input and windows (fixtures/world/scenes/Round.json) over the
// two test levels, in a headless runtime with an in-memory prefs store.

#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppParameters.h"
#include "game/app/Events.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "game/ui/UIWGameplay.h"
#include "game/ui/UIWMain.h"
#include "game/ui/UIWRoundEnd.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <filesystem>
#include <memory>

namespace Ketch::Testing {

inline std::filesystem::path WorldFixture() {
    return std::filesystem::path(KETCH_SOURCE_DIR) / "tests/game/app/fixtures/world";
}

/// Counts the round streams of the event hub for as long as it lives.
struct RoundEvents {
    int Started = 0;
    std::vector<bool> Finished;
    Platform::Rx::DisposableBag Bag;
    RoundEvents() {
        AppManagers::Events::RoundStarted().Subscribe([this] { ++Started; }).AddTo(Bag);
        AppManagers::Events::RoundFinished()
            .Subscribe([this](bool won) { Finished.push_back(won); })
            .AddTo(Bag);
    }
};

struct RoundScene {
    Platform::Storage::PrefsStore prefs{std::make_unique<Platform::Storage::MemoryPrefsBackend>()};
    Platform::Testing::TestRuntime rt;
    Platform::UI::UISystem uiSystem{rt.GetEngine(), ""};
    Platform::Assets::ContentLibrary content{WorldFixture(), GameContent::Types()};
    AppManagers::MGame* game = nullptr;
    AppManagers::MWorld* world = nullptr;
    AppManagers::MData* data = nullptr;
    Loomwork::Core::UI::UIManager* ui = nullptr;
    bool loaded = false;

    explicit RoundScene(bool loadLevelInMenu) {
        AppManagers::AppParameters::LoadLevelInMenu = loadLevelInMenu;
        rt.GetEngine().SetService(&prefs);
        rt.GetEngine().GetInput().SetScreenSize({540, 960});
        content.Attach(rt.GetEngine());
        loaded = rt.GetEngine().LoadSceneNow("Round");
        rt.Step(12); // managers register, every window is made
        using Loomwork::Core::ManagersCore::Managers;
        game = Managers::Resolve<AppManagers::MGame>();
        world = Managers::Resolve<AppManagers::MWorld>();
        data = Managers::Resolve<AppManagers::MData>();
        ui = Managers::Resolve<Loomwork::Core::UI::UIManager>();
    }
    ~RoundScene() { AppManagers::AppParameters::LoadLevelInMenu = false; }

    bool Ready() const { return loaded && game && world && data && ui; }
    template <class W> W* Window() const { return ui ? ui->ResolveUIEntity<W>() : nullptr; }
    template <class W> bool Showing() const {
        W* w = Window<W>();
        return w && ui->CurrentWindow().Value().Get() == w && w->IsVisible();
    }
    /// Loads the level for the saved level number and waits for it, as the start-up does.
    void LoadLevelNow() {
        auto load = world->LoadLevel();
        rt.Step(4);
    }
};

} // namespace Ketch::Testing
