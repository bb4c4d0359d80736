// Whole frames of play on the two benchmark levels: the main scene with the built-in player on
// Bench12 (the player and 12 bots) and Bench100 (100 bots over a large field), headless. A frame
// of play is one in the gameplay window while a round has run for more than a second; rounds
// follow one another (the level reloads with every bot alive) until 3 600 such frames are counted.
// Each level reports the median CPU time of those frames, their heap allocations, and the same
// frames' cost divided by a floor measured in the same run.
//
// The floor is the physics and the crowd that the game's frames step, stepped bare: the level's
// static geometry, a kinematic capsule and a navigation agent (the template's settings) for every
// bot, and the player's capsule with its crowd obstacle. What the game's agents did is recorded
// frame by frame (on, off, respawned, each new destination) with the player's path, and done again
// on the floor's, so its crowd plans and walks as the game's did. An inactive ragdoll is out of the
// physics world and costs nothing, so the floor leaves ragdolls out; it steps no game system, no
// animation and no bullets.

#include "bench/core/AllocationCounter.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIWindow.h"
#include "game/app/AppParameters.h"
#include "game/app/Events.h"
#include "game/boot/AutoPlayer.h"
#include "game/configs/LevelsConfig.h"
#include "game/opponents/CBot.h"
#include "game/player/CPlayer.h"
#include "game/ui/UIWGameplay.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceServices.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace {

constexpr int kFrames = 3600;           // frames of play measured
constexpr int kMaxFrames = 8 * kFrames; // menus and round ends included

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/// One bot's agent after one frame of the game.
struct AgentFrame {
    bool Present = false;   // the bot's object exists (a level is loaded)
    bool Running = false;   // its agent is switched on
    bool Respawned = false; // a new instance of the bot (a new round): it starts at Position
    bool NewPath = false;   // a destination different from the frame before
    Vec3 Position{0.0f};
    Vec3 Destination{0.0f};
};

struct Recording {
    size_t Bots = 0;
    std::vector<bool> Steady;       // by frame: a frame of play
    std::vector<Vec3> Player;       // by frame
    std::vector<AgentFrame> Agents; // frame-major, Bots per frame
    // The player's capsule and crowd obstacle, as its template sets them.
    float PlayerRadius = 0.35f, PlayerHeight = 1.8f, ObstacleRadius = 0.4f, ObstacleHeight = 1.8f;
    Vec3 PlayerCenter{0.0f, 0.9f, 0.0f};
    const AgentFrame& At(size_t frame, size_t bot) const { return Agents[frame * Bots + bot]; }
};

/// What the level places: the bots' names and spawn points, and their agent's and body's settings
/// (the first bot's, as the template sets them).
struct LevelBots {
    std::vector<std::string> Names;
    std::vector<Vec3> Spawns;
    float Speed = 0, Acceleration = 0, AngularSpeed = 0, StoppingDistance = 0, Radius = 0, Height = 0;
    float CapsuleRadius = 0, CapsuleHeight = 0;
    Vec3 CapsuleCenter{0.0f};
    int Layer = 0;
};

struct Measured {
    double MedianMs = 0.0;
    double AllocationsPerFrame = 0.0;
    size_t FramesWithAllocations = 0;
};

/// The game as `ketch --headless --autoplay --level NAME` runs it, in process, recorded.
struct Game {
    Storage::PrefsStore prefs{std::make_unique<Storage::MemoryPrefsBackend>()};
    Testing::TestRuntime rt;
    UI::UISystem ui{rt.GetEngine(), ""};
    Audio::AudioSystem audio{rt.GetEngine(), Audio::AudioSystem::DefaultBackend(true)};
    Device::DesktopDevice device{true, "com.ketchstudio.ketch", 540, 960};
    Ketch::Testing::GameContent content{rt.GetEngine()};
    Ketch::Boot::AutoPlayer player;
    Rx::DisposableBag bag;
    double roundStart = -1.0;
    int rounds = 0;
    int scannedRound = -1;
    size_t firstPlayerFrame = 0;
    std::vector<Ref<Navigation::NavAgent>> agents;
    std::vector<Vec3> lastDestination;
    std::vector<Ketch::Components::CBot*> found;

    explicit Game(const char* level) {
        Ketch::AppManagers::AppParameters::StartLevel = level;
        Engine& engine = rt.GetEngine();
        engine.SetService(&prefs);
        engine.SetService<Device::DeviceServices>(&device);
        engine.GetInput().SetScreenSize({540, 960});
        engine.FrameStarted = [this](Engine& e) { player.Step(e); };
        Ketch::AppManagers::Events::RoundStarted()
            .Subscribe([this] {
                roundStart = rt.GetTime().UnscaledTotalTime();
                ++rounds;
            })
            .AddTo(bag);
        Ketch::AppManagers::Events::RoundFinished().Subscribe([this](bool) { roundStart = -1.0; }).AddTo(bag);
        engine.LoadSceneNow("Loading");
    }
    ~Game() {
        bag.Clear();
        Ketch::AppManagers::AppParameters::StartLevel.clear();
    }

    bool Steady() {
        auto* manager = Loomwork::Core::ManagersCore::Managers::Resolve<Loomwork::Core::UI::UIManager>();
        const bool gameplay =
            manager && dynamic_cast<Ketch::UI::UIWGameplay*>(manager->CurrentWindow().Value().Get());
        return gameplay && roundStart >= 0.0 && rt.GetTime().UnscaledTotalTime() - roundStart > 1.0;
    }

    /// Notes this frame's agents (outside the timed step).
    void Record(const LevelBots& bots, Recording& out) {
        Engine& engine = rt.GetEngine();
        agents.resize(bots.Names.size());
        lastDestination.resize(bots.Names.size());
        auto* p = engine.FindActive<Ketch::Components::CPlayer>();
        out.Player.push_back(p ? p->GetTransform().Position() : Vec3(0.0f));
        if (p && out.Player.size() == 1 + firstPlayerFrame) {
            if (auto* c = p->GetComponent<Physics::CapsuleCollider>()) {
                out.PlayerRadius = c->Radius();
                out.PlayerHeight = c->Height();
                out.PlayerCenter = c->Center();
            }
            if (auto* o = p->GetComponent<Navigation::NavObstacle>()) {
                out.ObstacleRadius = o->Radius;
                out.ObstacleHeight = o->Height;
            }
        }
        if (!p) firstPlayerFrame = out.Player.size();
        // A round's bots are the level's new instances, alive at its start.
        const bool rescan = rounds != scannedRound && roundStart >= 0.0;
        if (rescan) {
            scannedRound = rounds;
            found.clear();
            engine.FindAllActive(found);
        }
        for (size_t i = 0; i < bots.Names.size(); ++i) {
            AgentFrame f;
            if (rescan)
                for (auto* bot : found)
                    if (bot->Object().Name() == bots.Names[i])
                        if (auto* a = bot->GetComponent<Navigation::NavAgent>()) {
                            agents[i] = Ref<Navigation::NavAgent>(a);
                            f.Respawned = true;
                            lastDestination[i] = Vec3(std::nanf(""));
                        }
            if (const Navigation::NavAgent* a = agents[i].Get()) {
                f.Present = true;
                f.Running = a->IsActive();
                f.Position = a->GetTransform().Position();
                f.Destination = a->Destination();
                f.NewPath = f.Running && a->Destination() != lastDestination[i];
                if (f.NewPath) lastDestination[i] = a->Destination();
            }
            out.Agents.push_back(f);
        }
    }
};

/// The level's static geometry with bare bodies and agents in the bots' and the player's places.
struct Floor {
    Testing::TestRuntime rt;
    Ketch::Testing::GameContent content{rt.GetEngine()};
    LevelBots bots;
    std::vector<Navigation::NavAgent*> agents;
    SceneObject* player = nullptr;
    bool ok = false;

    explicit Floor(const char* level) {
        Engine& engine = rt.GetEngine();
        auto levels = content.Library.LoadConfig<Ketch::Configs::LevelsConfig>("configs/LevelsConfig.json");
        const Assets::ObjectTemplate* t = levels ? levels->FindLevel(level) : nullptr;
        if (!t) return;
        SceneObject& root = t->Instantiate(engine, nullptr);
        rt.Step(2);
        std::vector<Ketch::Components::CBot*> found;
        engine.FindAllActive(found);
        if (found.empty()) return;
        // The settings are copied before the bots go.
        const auto* agent0 = found.front()->GetComponent<Navigation::NavAgent>();
        const auto* capsule0 = found.front()->GetComponent<Physics::CapsuleCollider>();
        if (!agent0 || !capsule0) return;
        bots.Speed = agent0->Speed();
        bots.Acceleration = agent0->Acceleration();
        bots.AngularSpeed = agent0->AngularSpeed();
        bots.StoppingDistance = agent0->StoppingDistance();
        bots.Radius = agent0->Radius();
        bots.Height = agent0->Height();
        bots.CapsuleRadius = capsule0->Radius();
        bots.CapsuleHeight = capsule0->Height();
        bots.CapsuleCenter = capsule0->Center();
        bots.Layer = found.front()->Object().Layer();
        for (auto* bot : found) {
            bots.Names.push_back(bot->Object().Name());
            bots.Spawns.push_back(bot->GetTransform().Position());
        }
        for (const char* gone : {"Enemies", "Routes", "Finish"})
            for (Transform* child : root.GetTransform().Children())
                if (child->Object().Name() == gone) engine.Destroy(child->Object());
        rt.Step(2);
        auto capsule = [&](SceneObject& o, float radius, float height, const Vec3& center) {
            auto& c = o.AddComponent<Physics::CapsuleCollider>();
            c.SetHeight(height);
            c.SetRadius(radius);
            c.SetCenter(center);
            o.AddComponent<Physics::RigidBody>().SetKinematic(true);
        };
        for (size_t i = 0; i < bots.Names.size(); ++i) {
            SceneObject& o = rt.Create(bots.Names[i]);
            o.SetLayer(bots.Layer);
            o.GetTransform().SetPosition(bots.Spawns[i]);
            capsule(o, bots.CapsuleRadius, bots.CapsuleHeight, bots.CapsuleCenter);
            auto& a = o.AddComponent<Navigation::NavAgent>();
            a.SetSpeed(bots.Speed);
            a.SetAcceleration(bots.Acceleration);
            a.SetAngularSpeed(bots.AngularSpeed);
            a.SetStoppingDistance(bots.StoppingDistance);
            a.SetRadius(bots.Radius);
            a.SetHeight(bots.Height);
            a.SetEnabled(false); // as the game's, until the distance switch turns it on
            agents.push_back(&a);
        }
        rt.Step(2);
        ok = true;
    }

    void AddPlayer(const Recording& r) {
        player = &rt.Create("Player");
        if (const int layer = Physics::PhysicsWorld::Of(rt.GetEngine()).NameToLayer("Player"); layer >= 0)
            player->SetLayer(layer);
        auto& c = player->AddComponent<Physics::CapsuleCollider>();
        c.SetHeight(r.PlayerHeight);
        c.SetRadius(r.PlayerRadius);
        c.SetCenter(r.PlayerCenter);
        player->AddComponent<Physics::RigidBody>().SetKinematic(true); // moved along the game's path
        auto& obstacle = player->AddComponent<Navigation::NavObstacle>();
        obstacle.Radius = r.ObstacleRadius;
        obstacle.Height = r.ObstacleHeight;
    }

    /// Does what the game's agents did in recorded frame `i`, then steps (only the step is timed).
    template <class Time> void Frame(const Recording& r, size_t i, Time&& timed) {
        player->GetTransform().SetPosition(r.Player[i]);
        for (size_t b = 0; b < agents.size() && b < r.Bots; ++b) {
            const AgentFrame& f = r.At(i, b);
            Navigation::NavAgent& a = *agents[b];
            const bool on = f.Present && f.Running;
            if (f.Respawned) {
                a.SetEnabled(true);
                a.Warp(f.Position);
            }
            if (a.Enabled() != on) a.SetEnabled(on);
            if (on && f.NewPath) a.SetDestination(f.Destination);
        }
        timed([&] { rt.Step(); });
    }
};

void BM_Level(benchmark::State& state, const char* level) {
    for (auto _ : state) {
        // One engine at a time: the floor's level is read first, the game's runs, then the floor's.
        LevelBots bots;
        {
            Floor probe(level);
            if (!probe.ok) {
                state.SkipWithError("the level has no bots (did it load?)");
                return;
            }
            bots = probe.bots;
        }
        Recording rec;
        rec.Bots = bots.Names.size();
        rec.Steady.reserve(kMaxFrames);
        rec.Player.reserve(kMaxFrames);
        rec.Agents.reserve(size_t(kMaxFrames) * rec.Bots);
        std::vector<double> times;
        times.reserve(kFrames);
        Measured play;
        int rounds = 0;
        const bool trace = std::getenv("KETCH_TRACE_ALLOCATIONS") != nullptr;
        {
            Game game(level);
            size_t allocations = 0;
            for (int i = 0; i < kMaxFrames && int(times.size()) < kFrames; ++i) {
                const bool steadyBefore = game.Steady();
                SetAllocationTrace(trace && steadyBefore);
                const size_t a0 = AllocationCount();
                const double t0 = ThreadCpuMs();
                game.rt.Step();
                const double t1 = ThreadCpuMs();
                const size_t a1 = AllocationCount();
                SetAllocationTrace(false);
                const bool steady = steadyBefore && game.Steady();
                rec.Steady.push_back(steady);
                game.Record(bots, rec);
                if (!steady) continue;
                times.push_back(t1 - t0);
                allocations += a1 - a0;
                play.FramesWithAllocations += a1 > a0;
            }
            rounds = game.rounds;
            play.MedianMs = Median(times);
            play.AllocationsPerFrame = times.empty() ? 0.0 : double(allocations) / double(times.size());
        }
        if (int(times.size()) < kFrames) {
            state.SkipWithError("too few frames of play (the round never started?)");
            return;
        }
        std::vector<double> bare;
        bare.reserve(kFrames);
        {
            Floor floor(level);
            floor.AddPlayer(rec);
            for (size_t i = 0; i < rec.Steady.size(); ++i)
                floor.Frame(rec, i, [&](auto&& step) {
                    const double t0 = ThreadCpuMs();
                    step();
                    if (rec.Steady[i]) bare.push_back(ThreadCpuMs() - t0);
                });
        }
        const double floorMs = Median(bare);
        // How busy the crowd was in the frames of play: agents on, and new destinations per frame.
        double running = 0.0, paths = 0.0;
        for (size_t i = 0; i < rec.Steady.size(); ++i)
            if (rec.Steady[i])
                for (size_t b = 0; b < rec.Bots; ++b) {
                    running += rec.At(i, b).Present && rec.At(i, b).Running;
                    paths += rec.At(i, b).NewPath;
                }
        state.SetIterationTime(play.MedianMs / 1000.0);
        state.counters["bots"] = double(bots.Names.size());
        state.counters["rounds"] = double(rounds);
        state.counters["frame_ms_median"] = play.MedianMs;
        state.counters["floor_ms_median"] = floorMs;
        state.counters["ratio_to_floor"] = floorMs > 0.0 ? play.MedianMs / floorMs : 0.0;
        state.counters["agents_on_mean"] = running / double(times.size());
        state.counters["new_paths_per_frame"] = paths / double(times.size());
        state.counters["allocations_per_frame"] = play.AllocationsPerFrame;
        state.counters["frames_with_allocations"] = double(play.FramesWithAllocations);
    }
}
BENCHMARK_CAPTURE(BM_Level, Bench12, "Bench12")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level, Bench100, "Bench100")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
