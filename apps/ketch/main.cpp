// ketch: runs the game in a window or headless. Thin: parse options, pick backends, run.

#include "apps/ketch/Options.h"
#include "platform/app/Host.h"
#include "platform/app/InputScript.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PrefsStore.h"

#include <cstdio>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    using namespace Platform;
    auto parsed = Ketch::App::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "ketch: %s\n%s", parsed.Error.c_str(), Ketch::App::UsageText());
        return 2;
    }
    const auto& options = parsed.Values;
    if (options.Help) {
        std::fputs(Ketch::App::UsageText(), stdout);
        return 0;
    }
    // Content types are registered (each module's RegisterTypes) before anything loads content.
    const std::filesystem::path contentRoot =
        options.ContentDir.empty() ? Assets::DefaultContentRoot() : std::filesystem::path(options.ContentDir);
    if (options.ValidateContent)
        return Assets::RunContentValidation(contentRoot, Assets::TypeRegistry::Global(), std::cout,
                                            std::cerr);
    if (!options.TraceFile.empty() && !Trace::Open(options.TraceFile)) return 1;
    Random::Seed(options.Seed.value_or(Random::CurrentSeed()));

    int status = 0;
    {
        // Services outlive the engine that uses them.
        auto prefs = Storage::PrefsStore::OpenInDirectory(options.DataDir.empty()
                                                              ? Storage::DefaultDataDirectory()
                                                              : std::filesystem::path(options.DataDir));
        Assets::ContentLibrary content(contentRoot);
        Engine engine;
        engine.SetService(prefs.get());
        content.Attach(engine);
        InputScript script;
        InputRecording recording;
        if (!options.InputFile.empty()) {
            std::string error;
            if (!script.Load(options.InputFile, error)) {
                std::fprintf(stderr, "ketch: %s\n", error.c_str());
                return 2;
            }
            engine.FrameStarted = [&script](Engine& e) {
                script.Feed(e.GetInput(), e.GetTime().UnscaledTotalTime());
            };
        }
        if (!options.RecordFile.empty()) recording.Attach(engine.GetInput());
        RunLimits limits{options.Frames, options.Seconds};
        Trace::Write({{"type", "run"}, {"event", "start"}, {"headless", options.Headless}});
        std::unique_ptr<Host> host = std::make_unique<HeadlessHost>();
        const std::string startScene = options.Scene.empty() ? "MainScene" : options.Scene;
        if ((!options.Scene.empty() || content.HasScene(startScene)) && !engine.LoadSceneNow(startScene))
            status = 1;
        else
            status = host->Run(engine, limits, {});
        prefs->Save();
        Trace::Write({{"type", "run"}, {"event", "end"}, {"frames", engine.GetTime().FrameCount()}});
        if (!options.RecordFile.empty()) {
            std::string error;
            if (!recording.Save(options.RecordFile, error)) {
                std::fprintf(stderr, "ketch: %s\n", error.c_str());
                status = 1;
            }
        }
    }
    Trace::Close();
    return status;
}
