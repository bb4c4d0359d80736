// Loading and checking a template, and making copies of it (what a pool does when it grows).

#include "platform/assets/ContentLibrary.h"
#include "platform/assets/References.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Platform;
using namespace Platform::Assets;

namespace {

class Part : public Behaviour {
public:
    float Mass = 1.0f;
    Vec3 Offset{0.0f};
    Ref<SceneObject> Anchor;
    Ref<Part> Next;
    static void Describe(Fields<Part>& f) {
        f.Field("Mass", &Part::Mass).Field("Offset", &Part::Offset).Field("Anchor", &Part::Anchor);
        f.Field("Next", &Part::Next);
    }
};

/// A root with `count` children, each with a component that refers to the root and its neighbour.
std::string MakeTemplate(int count) {
    Json children = Json::array();
    for (int i = 0; i < count; ++i) {
        Json part = {{"type", "Part"},
                     {"Mass", 1.5},
                     {"Offset", {i, 0, 1}},
                     {"Anchor", {{"ref", ""}}},
                     {"Next", {{"ref", "P" + std::to_string((i + 1) % count)}}}};
        children.push_back({{"name", "P" + std::to_string(i)},
                            {"transform", {{"position", {i, 0, 0}}}},
                            {"components", Json::array({part})}});
    }
    return Json{{"name", "Chain"}, {"children", children}}.dump();
}

struct Fixture {
    Fixture() {
        types.Add<Part>();
        root = std::filesystem::temp_directory_path() / ("ketch-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "templates/chain.json") << MakeTemplate(32);
    }
    ~Fixture() { std::filesystem::remove_all(root); }
    TypeRegistry types;
    std::filesystem::path root;
};

void BM_LoadAndCheckTemplate(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        ContentLibrary lib(f.root, f.types);
        benchmark::DoNotOptimize(lib.LoadTemplate("templates/chain.json"));
    }
}
BENCHMARK(BM_LoadAndCheckTemplate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    Fixture f;
    Testing::TestRuntime rt;
    ContentLibrary lib(f.root, f.types);
    auto chain = lib.LoadTemplate("templates/chain.json");
    for (auto _ : state) {
        SceneObject& copy = chain->Instantiate(rt.GetEngine(), nullptr);
        state.PauseTiming();
        rt.GetEngine().Destroy(copy);
        rt.Step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 33);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
