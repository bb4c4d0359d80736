// Real time from the start of a headless run to the main menu shown: the run is stopped at the
// frame where the trace reports UIWMain shown, and the whole process is timed.

#include "tests/support/RunProgram.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>

namespace {

using Platform::Testing::TempDir;

uint64_t MainMenuFrame(const TempDir& dir) {
    auto trace = dir / "probe.jsonl";
    Platform::Testing::RunProgram(
        KETCH_EXECUTABLE,
        {"--headless", "--seconds", "5", "--trace", trace.string(), "--data-dir", (dir / "data").string()},
        dir);
    std::istringstream lines(TempDir::Read(trace));
    for (std::string line; std::getline(lines, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object() && e.value("type", "") == "window" && e.value("name", "") == "UIWMain")
            return e.value("frame", uint64_t(0));
    }
    return 0;
}

void BM_StartToMainMenu(benchmark::State& state) {
    TempDir dir;
    const uint64_t frame = MainMenuFrame(dir);
    if (frame == 0) {
        state.SkipWithError("the main menu was never shown");
        return;
    }
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto r = Platform::Testing::RunProgram(
            KETCH_EXECUTABLE,
            {"--headless", "--frames", std::to_string(frame), "--data-dir", (dir / "data").string()}, dir);
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (r.Status != 0) state.SkipWithError("ketch failed");
        state.SetIterationTime(ms / 1000.0);
        state.counters["ms_to_main_menu"] = ms;
    }
    state.counters["main_menu_frame"] = double(frame);
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
