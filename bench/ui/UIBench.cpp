// 300 UI elements (images and texts) laid out and turned into draw batches each frame.
// The GL renderer issues one draw call per batch, so draw_calls counts batches.

#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

using namespace Platform;
using namespace Platform::UI;

static void BM_Layout300Elements(benchmark::State& state) {
    Testing::TestRuntime rt;
    UISystem ui(rt.GetEngine(), std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    rt.GetEngine().GetInput().SetScreenSize({1080, 1920});
    auto& canvas = rt.Create("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    for (int i = 0; i < 150; ++i) {
        auto& panel = rt.Create("Panel", &canvas.GetTransform());
        auto& r = panel.AddComponent<RectTransform>();
        r.AnchoredPosition = {float(i % 10) * 100 - 450, float(i / 10) * 120 - 900};
        r.SizeDelta = {90, 100};
        auto& image = panel.AddComponent<Image>();
        image.CornerRadius = 20;
        image.Tint = Color(0.2f + 0.005f * float(i), 0.5f, 0.9f, 1.0f);
        auto& label = rt.Create("Label", &panel.GetTransform());
        label.AddComponent<RectTransform>().Stretch();
        label.AddComponent<Text>().Value = "x" + std::to_string(i);
    }
    size_t batches = 0;
    for (auto _ : state) {
        auto& draws = ui.BuildDrawLists();
        batches = 0;
        for (auto& d : draws)
            batches += d.Mesh.Batches.size();
        benchmark::DoNotOptimize(draws.data());
    }
    state.counters["draw_calls"] = double(batches);
    state.counters["elements"] = 300;
}
BENCHMARK(BM_Layout300Elements)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
