#include "framework/core/TaskExtension.h"
#include "framework/core/ecs/Systems.h"
#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "framework/ui/UIM.h"
#include "game/app/AppCore.h"
#include "game/app/AppLoader.h"
#include "game/app/AppParameters.h"
#include "game/app/AppWindows.h"
#include "game/app/MConfig.h"
#include "game/app/MWorld.h"
#include "game/configs/Curves.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/core/DebugOptionsRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Awaitables.h"

namespace Ketch::AppManagers {

using namespace Platform;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::OperationsCore::Operations;
using Loomwork::Core::UI::UIM;

bool AppParameters::LoadLevelInMenu = false;
std::string AppParameters::StartLevel;
bool AppLoader::QuitOnBootFailure = false;

namespace {
struct AppState final {
    explicit AppState(Engine&) {}
    Rx::ReactiveProperty<bool> Initialized{false};
};
} // namespace

Rx::ReactiveProperty<bool>& AppCore::AppInitialized() {
    return Engine::Current().Get<AppState>().Initialized;
}

void AppCore::Describe(Assets::Fields<AppCore>& f) {
    f.Field("TimeScale", &AppCore::_authoredTimeScale);
}

void AppCore::OnFirstTick() {
    Configs::Curves::InstallUIEase();
    Loomwork::Core::TaskExtension::RunParallel(StartSequence());
}

namespace {
constexpr float kMenuFadeInSeconds = 0.4f;
} // namespace

Tasks::Task<> AppCore::StartSequence() {
    GameTime().SetTargetFrameRate(60);
    TimeScale.SetValue(_authoredTimeScale);
    TimeScale.Subscribe([](float scale) { GameTime().SetTimeScale(scale); }).AddTo(_lifetime);
    // Systems marked to register themselves join now that the main scene has loaded.
    Loomwork::Core::ECS::Systems::RegisterAutomaticSystems();
    co_await Operations::Run<PreloadOperation>();
    co_await Managers::AllManagersRegistration();
    co_await Loomwork::Core::ECS::Systems::AllSystemsInitialization();
    if (AppParameters::LoadLevelInMenu)
        if (MWorld* world = co_await Managers::ResolveAsync<MWorld>()) co_await world->LoadLevel();
    AppInitialized().SetValue(true);
    if (Trace::IsOpen()) Trace::Write({{"type", "app"}, {"event", "initialized"}});
    if (MConfig* config = co_await Managers::ResolveAsync<MConfig>()) {
        const bool devPanel = config->Dev() && config->Dev()->EnableDevPanel;
        if (devPanel) DebugOptionsRegistry::Instance().InitializePanel();
#ifdef NDEBUG
        // Player builds without the developer panel take one finger at a time and keep the console
        // to errors (a save that fails must still be seen).
        if (!devPanel) {
            Object().GetEngine().GetInput().SetMultiTouchEnabled(false);
            Log::SetConsoleLevel(LogLevel::Error);
        }
#endif
    }
    // The fade lifts while the menu comes in, short enough that the first tap is taken as soon as
    // the menu can be seen (the fade blocks touches until it is clear).
    Tasks::Task<> fade = UIM::FadeOut(kMenuFadeInSeconds);
    if (AppWindows::Steps().ShowMainMenu) co_await AppWindows::Steps().ShowMainMenu();
    co_await fade;
    UIM::SetFadeColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
}

Tasks::Task<> OpenMainMenuOperation::Run() {
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    const AppWindows& windows = AppWindows::Steps();
    if (AppParameters::LoadLevelInMenu && world && world->LevelLoaded.Value()) {
        if (windows.ShowMainMenu) co_await windows.ShowMainMenu();
    } else if (AppParameters::LoadLevelInMenu && world) {
        // The level loads while the transition covers the screen.
        Ref<MWorld> worldRef(world);
        if (windows.ShowMainMenuCovered)
            co_await windows.ShowMainMenuCovered([worldRef] {
                MWorld* w = worldRef.Get();
                return w ? w->LoadLevel() : Tasks::CompletedTask();
            });
    } else {
        if (world) co_await world->UnloadLevel();
        if (windows.ShowMainMenu) co_await windows.ShowMainMenu();
    }
}

// ---------------------------------------------------------------------------------------------

void AppLoader::Describe(Assets::Fields<AppLoader>& f) {
    f.Field("_loadingText", &AppLoader::_loadingText);
}

void AppLoader::OnActivate() {
    // "Loading." then "..", "..." every 0.3 s of game time, for as long as the loader lives.
    _dots = 0;
    Rx::Interval(0.3f, Clock::Scaled)
        .Subscribe([this] {
            _dots = _dots % 3 + 1;
            if (auto* text = _loadingText.Get()) text->Value = "Loading" + std::string(size_t(_dots), '.');
        })
        .AddTo(_lifetime);
    _cg = Ref<Platform::UI::CanvasGroup>(GetComponent<Platform::UI::CanvasGroup>());
    Tasks::StartRoutine(*this, Load());
}

Tasks::Routine AppLoader::Load() {
    co_await Tasks::NextFrame();
    Engine& engine = Object().GetEngine();
    engine.LoadScene("MainScene");
    co_await Tasks::NextFrame(); // the load happens at the end of the frame that asked for it
    co_await Tasks::NextFrame();
    // A scene that failed is still named by the engine; the content library knows it did not load.
    auto* content = engine.Service<Assets::ContentLibrary>();
    if (content ? !content->LoadScene("MainScene") : !engine.FindScene("MainScene")) {
        ReportBootFailure(engine);
        co_return;
    }
    co_await Tasks::WaitUntil([] { return AppCore::AppInitialized().Value(); });
    float start = _cg ? _cg->Alpha : 1.0f;
    double t0 = GameTime().TotalTime();
    while (GameTime().TotalTime() - t0 < 0.5) {
        if (auto* cg = _cg.Get()) cg->Alpha = start * (1.0f - float((GameTime().TotalTime() - t0) / 0.5));
        co_await Tasks::NextFrame();
    }
    if (auto* cg = _cg.Get()) cg->Alpha = 0.0f;
    engine.Destroy(Object());
}

void AppLoader::ReportBootFailure(Engine& engine) {
    std::string first = "the main scene 'MainScene' could not be loaded";
    if (auto* content = engine.Service<Assets::ContentLibrary>(); content && !content->Problems().empty())
        first = content->Problems().front().Message();
    // The content library has logged every problem already; this line says what it means.
    Log::Error("The game cannot start: " + first);
    if (Trace::IsOpen()) Trace::Write({{"type", "app"}, {"event", "boot-failed"}, {"problem", first}});
    engine.SetExitStatus(1);
    _lifetime.Clear(); // the dots stop
    if (auto* text = _loadingText.Get()) {
        text->Value = "The game cannot start:\n" + first;
        text->FontSize = 36.0f;
        text->Wrap = true;
    }
    if (QuitOnBootFailure) engine.Quit();
}

} // namespace Ketch::AppManagers
