// ketch: runs the game in a window or headless. Thin: parse options, pick backends, run.

#include "apps/ketch/Options.h"
#include "platform/app/Host.h"
#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"

#include <cstdio>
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
    if (!options.TraceFile.empty() && !Trace::Open(options.TraceFile)) return 1;
    Random::Seed(options.Seed.value_or(Random::CurrentSeed()));

    int status = 0;
    {
        Engine engine;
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
        status = host->Run(engine, limits, {});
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
