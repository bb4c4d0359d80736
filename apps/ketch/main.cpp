// ketch: runs the game in a window or headless. Thin: parse options, pick backends, run.

#include "apps/ketch/Options.h"
#include "game/app/AppLoader.h"
#include "game/app/AppParameters.h"
#include "game/app/ContentValidation.h"
#include "game/boot/AllTypes.h"
#include "game/boot/AutoPlayer.h"
#include "game/configs/LevelsConfig.h"
#include "game/demos/CharacterDemo.h"
#include "game/demos/RenderDemo.h"
#include "game/demos/UIDemo.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/app/DebugOverlay.h"
#include "platform/app/Host.h"
#include "platform/app/InputScript.h"
#include "platform/app/WindowHost.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DebugOptionsRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/device/DeviceServices.h"
#include "platform/net/CurlWebRequests.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlBackend.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UISystem.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <set>

namespace {
constexpr const char* kAppName = "ketch";
// With no --scene option, main tries these two content scenes in this order.
constexpr const char* kLoadingScene = "Loading";
constexpr const char* kMainScene = "MainScene";

// Scenes built in code; content scenes join through the engine's scene provider.
std::set<std::string> RegisterBuiltInScenes(Platform::Engine& engine) {
    // Registration has to come before the scene is started by name. The returned names let main
    // tell a mistyped scene from a known one that failed to load.
    Ketch::Demos::RegisterRenderDemo(engine);
    Ketch::Demos::RegisterUIDemo(engine);
    Ketch::Demos::RegisterCharacterDemo(engine);
    return {Ketch::Demos::kRenderDemoScene, Ketch::Demos::kUIDemoScene, Ketch::Demos::kCharacterDemoScene};
}

// The UI font: the build's copy, else Debian's.
std::string DefaultFontPath(const std::filesystem::path& contentRoot) {
    // The first existing file wins, with the content folder ahead of the build's font folder. The
    // system path at the end is returned without a check, so a font missing everywhere surfaces
    // where the path is used.
    for (const std::filesystem::path& p :
         {contentRoot / "fonts/DejaVuSans-Bold.ttf",
          std::filesystem::path(KETCH_BUILD_FONT_DIR) / "DejaVuSans-Bold.ttf"})
        if (std::filesystem::exists(p)) return p.string();
    return std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf";
}

/// Empty when the levels configuration has a level named `name`; otherwise what to tell the user.
std::string UnknownLevel(Platform::Assets::ContentLibrary& content, const std::string& name) {
    // A configuration that fails to load is reported as such, because an empty list of levels
    // would mislead the user.
    auto levels = content.LoadConfig<Ketch::Configs::LevelsConfig>("configs/LevelsConfig.json");
    if (!levels) return "no level named '" + name + "': the levels configuration did not load";
    if (levels->FindLevel(name)) return {};
    std::string known;
    for (const auto& n : levels->LevelNames())
        known += (known.empty() ? "" : ", ") + n;
    return "no level named '" + name + "' (levels: " + known + ")";
}

// A set iterates in sorted order, so the names come out alphabetically whatever order they were
// registered in, as in "A, B, C".
std::string JoinNames(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}
} // namespace

// Works in stages: options and their checks, then host and backend, then the services and the
// engine in an inner block, then the run and the teardown. Status 2 means the command line asked
// for something that can't be done, such as a bad value or an unknown level; status 1 means that
// something failed while starting or running. The order of declarations matters throughout,
// because C++ destroys locals in reverse.
int main(int argc, char** argv) {
    using namespace Platform;
    Log::SetAppName(kAppName);
    auto parsed = Ketch::App::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "ketch: %s\n%s", parsed.Error.c_str(), Ketch::App::UsageText());
        return 2;
    }
    const auto& options = parsed.Values;
    // Tested after the parse error, so "--help" next to a mistyped option still gives the error
    // and status 2. Requested help goes to stdout, while usage after an error goes to stderr.
    if (options.Help) {
        std::fputs(Ketch::App::UsageText(), stdout);
        return 0;
    }
    if (std::string bad = Ketch::App::CheckStartOptions(options); !bad.empty()) {
        std::fprintf(stderr, "ketch: %s\n", bad.c_str());
        return 2;
    }
    // Content types are registered before anything loads content.
    Ketch::RegisterAllTypes(Assets::TypeRegistry::Global());
    const std::filesystem::path contentRoot =
        options.ContentDir.empty() ? Assets::DefaultContentRoot() : std::filesystem::path(options.ContentDir);
    // Returns before any window or engine exists, so validation works without a display.
    if (options.ValidateContent)
        return Ketch::AppManagers::RunContentValidation(contentRoot, Assets::TypeRegistry::Global(),
                                                        std::cout, std::cerr);

    const bool screenshot = !options.ScreenshotFile.empty();
    // Refused up front: the null backend of a headless run draws no picture to save.
    if (options.Headless && screenshot) {
        std::fputs("ketch: --screenshot needs a GL context and --headless has none; run without --headless "
                   "(under 'xvfb-run -a' when there is no display)\n",
                   stderr);
        return 2;
    }
    // Lives outside the block below because the frame-start callback there refers to it during the
    // run.
    InputScript script;
    if (!options.InputFile.empty()) {
        std::string error;
        if (!script.Load(options.InputFile, error)) {
            std::fprintf(stderr, "ketch: %s\n", error.c_str());
            return 2;
        }
    }

    // The window and its GL context come first and go last: the renderer's GL objects live in it.
    std::unique_ptr<Host> host;
    // Ownership passes to the renderer in the inner block. The renderer dies at the end of that
    // block, and the host after it, so the GL context is still there when the GL objects are
    // released.
    std::unique_ptr<Render::RenderBackend> backend;
    if (options.Headless) {
        host = std::make_unique<HeadlessHost>(IVec2{options.WindowWidth, options.WindowHeight});
        backend = std::make_unique<Render::NullBackend>();
    } else {
        WindowConfig config{options.WindowWidth, options.WindowHeight, "Ketch"};
        // A screenshot names a frame: every frame is 1/60 s of game time, however slow the drawing,
        // so the same command gives the same picture.
        config.VirtualClock = screenshot;
        // The frame is drawn straight into the window's multisampled buffer (screenshots read it
        // back before it is shown); a window system without one gets the renderer's own buffers.
        config.Samples = 4;
        // Held by its concrete type until Open has succeeded, then moved into the general host
        // pointer. The backend is created after Open because it needs the window's GL context.
        auto window = std::make_unique<WindowHost>(config);
        std::string error;
        if (!window->Open(error)) {
            std::fprintf(stderr,
                         "ketch: %s\nketch: use --headless, or run under 'xvfb-run -a' without a display\n",
                         error.c_str());
            return 1;
        }
        backend = Render::GlBackend::Create(&error, config.Samples, /*drawToScreen=*/true);
        if (!backend) {
            std::fprintf(stderr, "ketch: cannot start the GL renderer: %s\n", error.c_str());
            return 1;
        }
        host = std::move(window);
    }

    // Opened before the services are built, so their trace lines have somewhere to go.
    if (!options.TraceFile.empty() && !Trace::Open(options.TraceFile)) return 1;
    // Without --seed the generator is seeded with the seed it already reports, so both cases go
    // through the same call.
    Random::Seed(options.Seed.value_or(Random::CurrentSeed()));

    // Declared outside the block since the after-frame callback writes it and main returns it once
    // the services are gone.
    int status = 0;
    {
        // Services outlive the engine that uses them.
        const std::filesystem::path dataDir = options.DataDir.empty()
                                                  ? Storage::DefaultDataDirectory(kAppName)
                                                  : std::filesystem::path(options.DataDir);
        // Prefs and content are declared ahead of the engine and therefore destroyed after it. The
        // renderer, UI, audio and the other services declared below it go first, which is why the
        // engine is shut down explicitly at the end of the run.
        auto prefs = Storage::PrefsStore::OpenInDirectory(dataDir);
        Assets::ContentLibrary content(contentRoot);
        if (!options.Level.empty()) {
            // Checked before the engine is built, so a mistyped level ends the run at once with
            // the list of valid names. The trace is already open by now and has to be closed on
            // this path too.
            if (const std::string error = UnknownLevel(content, options.Level); !error.empty()) {
                std::fprintf(stderr, "ketch: %s\n", error.c_str());
                Trace::Close();
                return 2;
            }
            Ketch::AppManagers::AppParameters::StartLevel = options.Level;
        }
        Engine engine;
        engine.SetService(prefs.get());
        content.Attach(engine);
        Render::Renderer renderer(engine, std::move(backend));
        // The host is asked for its size through a callback instead of being read once, so the
        // renderer can follow a window that changes size.
        renderer.SetSurfaceSizeSource([&host] { return host->FramebufferSize(); });
        engine.GetInput().SetScreenSize(Vec2(host->FramebufferSize()));
        Physics::PhysicsWorld::Of(engine).LoadSettings((contentRoot / "project/physics.json").string());
        UI::UISystem ui(engine, DefaultFontPath(contentRoot));
        Audio::AudioSystem audio(engine, Audio::AudioSystem::DefaultBackend(options.Headless));
        Net::CurlWebRequests web(engine);
        Analytics::AnalyticsService analytics(engine, dataDir);
        // LoadSprite hands back a pointer to const data while the loader has to return a mutable
        // one; the cast bridges the two types without copying the sprite.
        content.RegisterLoader<UI::SpriteData>([](const std::filesystem::path& file, std::string& error) {
            return std::const_pointer_cast<UI::SpriteData>(UI::LoadSprite(file.string(), error));
        });
        Device::DesktopDevice device(options.Headless, "com.ketchstudio.ketch", options.WindowWidth,
                                     options.WindowHeight);
        // The interface is named explicitly so that the service is registered as DeviceServices
        // and not under the concrete type DesktopDevice.
        engine.SetService<Device::DeviceServices>(&device);
        // The UI and, in a window, the developer overlay draw over the scene, into the same frame.
        renderer.SetCanvasSource([&ui] { return ui.FrameCanvasMeshes(); });
        // Declared outside the if because the callback added to the renderer captures it by
        // reference and draws with it during the run.
        std::unique_ptr<DebugOverlay> overlay;
        if (GLFWwindow* window = host->NativeWindow()) {
            overlay = std::make_unique<DebugOverlay>(window);
            renderer.AddOverlay([&](IVec2, const Mat4*) {
                // The overlay takes milliseconds: a frame of 1/60 s is passed as about 16.7.
                // Unscaled time keeps the figure about real frames when the game's time is slowed.
                overlay->Draw(engine.GetInput(), engine.GetTime().UnscaledDeltaTime() * 1000.0f,
                              int(renderer.Stats().DrawCalls));
                return 0;
            });
        }
        InputRecording recording;
        Ketch::Boot::AutoPlayer autoPlayer;
        // Runs at the start of a frame in a fixed order: requested debug actions, then replayed
        // input, then the built-in player, which therefore acts after the script when both are on.
        // The captured objects are declared earlier, so they outlive this callback.
        FrameStartCallback frameStart(engine, [&](Engine& e) {
            DebugOptionsRegistry::Instance().RunRequested();
            // Replay goes by unscaled time, so slowing or pausing the game's own clock doesn't
            // shift when the recorded input arrives.
            if (!options.InputFile.empty()) script.Feed(e.GetInput(), e.GetTime().UnscaledTotalTime());
            if (options.Autoplay) autoPlayer.Step(e);
        });
        // Attached before the scene loads so that input is captured from the first frame; the file
        // itself is written after the run.
        if (!options.RecordFile.empty()) recording.Attach(engine.GetInput());

        const std::set<std::string> scenes = RegisterBuiltInScenes(engine);
        std::string scene = options.Scene;
        // The game starts with its loading scene, which loads the main scene.
        if (scene.empty())
            scene = content.HasScene(kLoadingScene) ? kLoadingScene
                    : content.HasScene(kMainScene)  ? kMainScene
                                                    : Ketch::Demos::kRenderDemoScene;
        // Worked out before the attempt, because a failed load alone doesn't say whether the name
        // or the content was at fault.
        const bool known = scenes.count(scene) || content.HasScene(scene);
        if (!engine.LoadSceneNow(scene)) {
            // An unknown name is a bad option; a known scene that fails is broken content.
            std::fprintf(stderr, "ketch: cannot start scene '%s'%s\n", scene.c_str(),
                         known ? "" : (" (built-in scenes: " + JoinNames(scenes) + ")").c_str());
            Trace::Close();
            return known ? 1 : 2;
        }

        // An option that wasn't given stays an empty optional here, which is different from a
        // limit of zero.
        RunLimits limits{options.Frames, options.Seconds};
        bool saved = false;
        auto afterFrame = [&](Engine& e) {
            // The order of the tests matters: without a screenshot the frame number may be empty,
            // and the first test returns before it is dereferenced.
            if (!screenshot || saved || e.GetTime().FrameCount() != *options.ScreenshotFrame) return;
            // Set before the attempt, so a failed save isn't tried again and doesn't also bring up
            // the message about a run that ended too early.
            saved = true;
            Render::Image image;
            std::string error;
            // The message tells the two failures apart: a failed read leaves the error text empty,
            // while a failed save can fill it in.
            if (!renderer.ReadPixels(image) || !image.SavePng(options.ScreenshotFile, &error)) {
                std::fprintf(stderr, "ketch: %s\n",
                             error.empty() ? "the frame could not be read back" : error.c_str());
                status = 1;
            }
            // Reached after success and failure alike: once the chosen frame has come, the run has
            // nothing more to do.
            e.Quit();
        };
        Trace::Write({{"type", "run"}, {"event", "start"}, {"headless", options.Headless}});
        Ketch::AppManagers::AppLoader::QuitOnBootFailure = options.Headless;
        int runStatus = host->Run(engine, limits, afterFrame);
        // The first failure wins: a screenshot error is kept, then comes the host's result, then
        // the engine's own. If the first two are 0 and the engine reports 3, the process returns
        // 3.
        if (status == 0) status = runStatus;
        if (status == 0) status = engine.ExitStatus();
        // Happens when a limit or a quit comes first: "--frames 10 --at-frame 20" stops at frame
        // 10, writes no picture and returns 1, so a script notices the missing file.
        if (screenshot && !saved) {
            std::fprintf(stderr, "ketch: the run ended before frame %llu; no screenshot was written\n",
                         static_cast<unsigned long long>(*options.ScreenshotFrame));
            status = 1;
        }
        prefs->Save();
        engine.Shutdown(); // behaviours go before the services they use
        // The device is destroyed before the engine, so the engine must not keep a pointer to it.
        engine.SetService<Device::DeviceServices>(nullptr);
        Trace::Write({{"type", "run"}, {"event", "end"}, {"frames", engine.GetTime().FrameCount()}});
        if (!options.RecordFile.empty()) {
            std::string error;
            // The probe in CheckStartOptions showed that the file could be opened at the start,
            // but writing it can still fail now, for example on a full disk, and that makes the
            // run a failure.
            if (!recording.Save(options.RecordFile, error)) {
                std::fprintf(stderr, "ketch: %s\n", error.c_str());
                status = 1;
            }
        }
    }
    // Placed after the inner block so the trace is still open while the services and the engine
    // are destroyed. The early returns inside the block close it themselves.
    Trace::Close();
    return status;
}
