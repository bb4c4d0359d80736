// ketch-web: the game in a browser. The page (web/index.html) downloads the content, then main
// builds the game's services on the heap, hands the frames to the browser and returns; the game
// lives on between animation frames. "?trace" in the page's address writes the trace to the console.

#include "game/boot/AllTypes.h"
#include "game/boot/AutoPlayer.h"
#include "platform/app/DebugOverlay.h"
#include "platform/app/WebHost.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/LateStartBackend.h"
#include "platform/core/DebugOptionsRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/device/WebDevice.h"
#include "platform/net/FetchWebRequests.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PrefsStore.h"
#include "platform/storage/WebPrefsBackend.h"
#include "platform/ui/UISystem.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
using namespace Platform;

const std::filesystem::path kContentRoot = "/content"; // where the page's data package unpacks

// Everything the running game needs, in the order it is built (services before the engine).
struct WebGame {
    WebHost host;
    std::unique_ptr<Storage::PrefsStore> prefs;
    std::unique_ptr<Assets::ContentLibrary> content;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Render::Renderer> renderer;
    std::unique_ptr<DebugOverlay> overlay;
    std::unique_ptr<UI::UISystem> ui;
    std::unique_ptr<Audio::AudioSystem> audio;
    Audio::LateStartBackend* lateAudio = nullptr; // owned by `audio`; the device comes with a touch
    std::unique_ptr<Net::FetchWebRequests> web;
    std::unique_ptr<Device::WebDevice> device;
    std::unique_ptr<FrameStartCallback> debugRequests; // debug actions asked for from the overlay
};
WebGame* s_game = nullptr; // lives as long as the page
bool s_trace = false;

// clang-format off
EM_JS(void, KetchPageReady, (double bootMs), { if (Module.onGameReady) Module.onGameReady(bootMs); });
// clang-format on

int Fail(const std::string& what) {
    std::fprintf(stderr, "ketch: %s\n", what.c_str());
    return 1;
}
} // namespace

static int Start(int argc, char** argv) {
    const auto bootStart = std::chrono::steady_clock::now();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--trace") == 0) s_trace = true;
    Ketch::RegisterAllTypes(Assets::TypeRegistry::Global());

    s_game = new WebGame();
    WebGame& g = *s_game;
    std::string error;
    if (!g.host.Open(error)) return Fail(error);
    auto backend = Render::GlBackend::Create(&error, 4, /*drawToScreen=*/true);
    if (!backend) return Fail("cannot start the renderer: " + error);
    // Trace lines go to the page's console, one JSON object each.
    if (s_trace && !Trace::Open("/dev/stdout")) return 1;

    g.prefs = std::make_unique<Storage::PrefsStore>(
        std::make_unique<Storage::WebPrefsBackend>(Storage::MakeLocalStorageSlots(), "ketch.prefs"));
    g.content = std::make_unique<Assets::ContentLibrary>(kContentRoot);
    g.engine = std::make_unique<Engine>();
    Engine& engine = *g.engine;
    engine.SetService(g.prefs.get());
    g.content->Attach(engine);
    g.renderer = std::make_unique<Render::Renderer>(engine, std::move(backend));
    g.renderer->SetSurfaceSizeSource([] { return s_game->host.FramebufferSize(); });
    engine.GetInput().SetScreenSize(Vec2(g.host.FramebufferSize()));
    Physics::PhysicsWorld::Of(engine).LoadSettings((kContentRoot / "project/physics.json").string());
    g.ui = std::make_unique<UI::UISystem>(engine, (kContentRoot / "fonts/DejaVuSans-Bold.ttf").string());
    // The audio device opens on the first touch (KetchStartAudio), not here: making the page's
    // audio context is slow, and nothing can be heard before a touch anyway.
    auto lateAudio = std::make_unique<Audio::LateStartBackend>();
    g.lateAudio = lateAudio.get();
    g.audio = std::make_unique<Audio::AudioSystem>(engine, std::move(lateAudio));
    g.web = std::make_unique<Net::FetchWebRequests>(engine);
    g.device = std::make_unique<Device::WebDevice>("com.ketchstudio.ketch");
    engine.SetService<Device::DeviceServices>(g.device.get());
    // The UI and the developer overlay draw over the scene, into the same frame.
    g.renderer->SetCanvasSource([] { return s_game->ui->FrameCanvasMeshes(); });
    g.overlay = std::make_unique<DebugOverlay>(nullptr);
    g.renderer->AddOverlay([](IVec2, const Mat4*) {
        s_game->overlay->Draw(s_game->engine->GetInput(),
                              s_game->engine->GetTime().UnscaledDeltaTime() * 1000.0f,
                              int(s_game->renderer->Stats().DrawCalls));
        return 0;
    });
    g.debugRequests = std::make_unique<FrameStartCallback>(
        engine, [](Engine&) { DebugOptionsRegistry::Instance().RunRequested(); });
    if (!engine.LoadSceneNow("Loading")) return Fail("cannot start the Loading scene");
    Trace::Write({{"type", "run"}, {"event", "start"}, {"headless", false}, {"web", true}});
    const double bootMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bootStart).count();
    KetchPageReady(bootMs);
    // Changed entries are written after the frame that made them: a closed tab loses nothing saved.
    // A traced run also says which way the route to the finish runs on screen, so a test can drag
    // the joystick by touch the way a player would.
    return g.host.Run(engine, {}, [](Engine& e) {
        if (s_game->prefs->HasUnsavedChanges()) s_game->prefs->Save();
        static Ketch::Boot::AutoPlayer route;
        Vec2 stick;
        if (s_trace && e.GetTime().FrameCount() % 5 == 0 && route.RouteStick(e, stick))
            Trace::Write({{"type", "route"}, {"stick", {stick.x, stick.y}}});
    });
}

// Called by the page inside its first touch handler, so the new audio context may start at once.
extern "C" EMSCRIPTEN_KEEPALIVE void KetchStartAudio() {
    static bool tried = false;
    if (!s_game || !s_game->lateAudio || tried) return;
    tried = true;
    if (!s_game->lateAudio->Start(Audio::MakeOpenAlBackend()))
        std::fprintf(stderr, "ketch: no audio device could be opened; playing silently\n");
}

int main(int argc, char** argv) {
    try {
        return Start(argc, argv);
    } catch (const std::exception& e) {
        return Fail(std::string("the game could not start: ") + e.what());
    }
}
