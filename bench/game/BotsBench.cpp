// Whole frames of play on the two benchmark levels: the main scene with the built-in player on
// Bench12 (the player and 12 bots) and Bench100 (100 bots over a large field), headless. A frame
// of play is one in the gameplay window while a round has run for more than a second; rounds
// follow one another (the level reloads with every bot alive) until 3 600 such frames are counted.
// Each level reports the median CPU time of those frames, their heap allocations, and the same
// frames' cost divided by a floor measured in the same run; beside the medians, the means and the
// medians of the frames that took one physics step (slowed time and 60 frames to 50 steps a second
// leave many frames without one, so the plain medians can fall in different humps).
//
// The floor is the physics and the crowd that the game's frames step, stepped bare: the level as
// placed (its static geometry and its bots, with their capsules, ragdoll bodies and agents as the
// template makes them) with no game system, animation, interface or bullet running, and the player's
// capsule with its crowd obstacle. What the game's agents and ragdolls did is recorded frame by
// frame (the time scale; agent on, off, respawned, each new destination; ragdoll falling or resting; the
// bodies' velocities once the death impulse threw them; guns leaving the hands with their velocities, then
// frozen) with the player's path, and done again on the floor's (a new round's bot standing as
// placed), so its Bullet and Detour steps do the game's work.

#include "bench/core/AllocationCounter.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIWindow.h"
#include "game/app/AppParameters.h"
#include "game/app/Events.h"
#include "game/boot/AutoPlayer.h"
#include "game/configs/LevelsConfig.h"
#include "game/opponents/CBot.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayer.h"
#include "game/ui/UIWGameplay.h"
#include "platform/animation/Animator.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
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
#include <cmath>
#include <cstdint>
#include <cstdio>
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

// Frames with a physics step and frames without make two humps; a mean adds up where a median may not.
double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / double(v.size());
}

/// Counts the physics steps one frame took, from the clock before and after it.
struct StepCount {
    const Time& Clock;
    double Total = Clock.TotalTime();
    double Progress = Clock.FixedStepProgress();
    bool One() const {
        const double steps =
            Progress + (Clock.TotalTime() - Total) / Clock.FixedDeltaTime() - Clock.FixedStepProgress();
        return std::lround(steps) == 1;
    }
};

/// The median of the frames that took one physics step: like with like on both sides.
double MedianOneStep(const std::vector<double>& ms, const std::vector<bool>& one) {
    std::vector<double> v;
    for (size_t i = 0; i < ms.size() && i < one.size(); ++i)
        if (one[i]) v.push_back(ms[i]);
    return Median(std::move(v));
}

/// Where a dead bot's loose guns are.
enum class Guns : uint8_t { Held, Flying, Frozen };

/// One bot's agent after one frame of the game.
struct AgentFrame {
    bool Present = false;   // the bot's object exists (a level is loaded)
    bool Running = false;   // its agent is switched on
    bool Respawned = false; // a new instance of the bot (a new round): it starts at Position
    bool NewPath = false;   // a destination different from the frame before
    bool Falling = false;   // its ragdoll is dynamic
    Guns Loose = Guns::Held;
    Vec3 Position{0.0f};
    Vec3 Destination{0.0f};
};

struct BodyVelocity {
    Vec3 Linear{0.0f}, Angular{0.0f};
};

/// Velocities the game gave a bot's bodies in one frame, in the order its ragdoll lists them.
struct Throw {
    size_t Frame = 0, Bot = 0;
    bool Guns = false; // the guns leaving the hands, else the ragdoll's bodies after the death impulse
    std::vector<BodyVelocity> Bodies;
};

struct Recording {
    size_t Bots = 0;
    std::vector<Throw> Throws;      // by frame
    std::vector<bool> Steady;       // by frame: a frame of play
    std::vector<float> TimeScale;   // by frame, as it stood when the frame began (0 paused)
    std::vector<Vec3> Player;       // by frame
    std::vector<AgentFrame> Agents; // frame-major, Bots per frame
    // The player's capsule and crowd obstacle, as its template sets them.
    float PlayerRadius = 0.35f, PlayerHeight = 1.8f, ObstacleRadius = 0.4f, ObstacleHeight = 1.8f;
    Vec3 PlayerCenter{0.0f, 0.9f, 0.0f};
    const AgentFrame& At(size_t frame, size_t bot) const { return Agents[frame * Bots + bot]; }
};

/// The bots the level places, by name.
struct LevelBots {
    std::vector<std::string> Names;
};

void Velocities(const std::vector<Ref<Physics::RigidBody>>& bodies, std::vector<BodyVelocity>& out) {
    for (const auto& ref : bodies) {
        const Physics::RigidBody* b = ref.Get();
        out.push_back(b ? BodyVelocity{b->Velocity(), b->AngularVelocity()} : BodyVelocity{});
    }
}

Guns GunsState(const Ketch::Components::CRagdoll* r) {
    using S = Ketch::Components::CRagdoll::GunsStep;
    if (!r) return Guns::Held;
    return r->Guns == S::Rest ? Guns::Flying : r->Guns == S::Done ? Guns::Frozen : Guns::Held;
}

bool Falling(const Ketch::Components::CRagdoll* r) {
    if (!r) return false;
    for (const auto& body : r->AllRagdollRBs)
        if (const Physics::RigidBody* b = body.Get()) return !b->IsKinematic();
    return false;
}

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
    FrameStartCallback play{rt.GetEngine(), [this](Engine& e) { player.Step(e); }};
    Rx::DisposableBag bag;
    double roundStart = -1.0;
    int rounds = 0;
    int scannedRound = -1;
    size_t firstPlayerFrame = 0;
    std::vector<Ref<Navigation::NavAgent>> agents;
    std::vector<Ref<Ketch::Components::CRagdoll>> ragdolls;
    std::vector<Ref<Ketch::Components::CHealth>> healths;
    std::vector<Ketch::Components::CHealth::DeathStep> lastDeath;
    std::vector<Guns> lastGuns;
    std::vector<Vec3> lastDestination;
    std::vector<Ketch::Components::CBot*> found;

    explicit Game(const char* level) {
        Ketch::AppManagers::AppParameters::StartLevel = level;
        // The game keeps no copy of its log; the test runtime's capture would allocate per line.
        Log::StopCapture();
        Engine& engine = rt.GetEngine();
        engine.SetService(&prefs);
        engine.SetService<Device::DeviceServices>(&device);
        engine.GetInput().SetScreenSize({540, 960});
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
        ragdolls.resize(bots.Names.size());
        healths.resize(bots.Names.size());
        lastDeath.resize(bots.Names.size());
        lastGuns.resize(bots.Names.size());
        lastDestination.resize(bots.Names.size());
        const size_t frame = out.Steady.size() - 1;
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
                            ragdolls[i] = Ref<Ketch::Components::CRagdoll>(
                                bot->GetComponent<Ketch::Components::CRagdoll>());
                            healths[i] = Ref<Ketch::Components::CHealth>(
                                bot->GetComponent<Ketch::Components::CHealth>());
                            f.Respawned = true;
                            lastDestination[i] = Vec3(std::nanf(""));
                            lastDeath[i] = Ketch::Components::CHealth::DeathStep::None;
                            lastGuns[i] = Guns::Held;
                        }
            if (const Navigation::NavAgent* a = agents[i].Get()) {
                f.Present = true;
                f.Running = a->IsActive();
                f.Position = a->GetTransform().Position();
                f.Destination = a->Destination();
                f.NewPath = f.Running && a->Destination() != lastDestination[i];
                if (f.NewPath) lastDestination[i] = a->Destination();
                const Ketch::Components::CRagdoll* r = ragdolls[i].Get();
                f.Falling = Falling(r);
                f.Loose = GunsState(r);
                // The death impulse is done in the frame the health leaves its impulse step.
                using D = Ketch::Components::CHealth::DeathStep;
                const D death = healths[i] ? healths[i]->Death : D::None;
                if (r && lastDeath[i] == D::Impulse && death != D::Impulse)
                    Velocities(r->AllRagdollRBs, out.Throws.emplace_back(Throw{frame, i, false, {}}).Bodies);
                if (r && lastGuns[i] == Guns::Held && f.Loose == Guns::Flying)
                    Velocities(r->GunsDynamicCopiesRBs,
                               out.Throws.emplace_back(Throw{frame, i, true, {}}).Bodies);
                lastDeath[i] = death;
                lastGuns[i] = f.Loose;
            }
            out.Agents.push_back(f);
        }
    }
};

/// The level as placed, with nothing but the physics and the crowd running.
struct Floor {
    Testing::TestRuntime rt;
    Ketch::Testing::GameContent content{rt.GetEngine()};
    LevelBots bots;
    std::vector<Navigation::NavAgent*> agents;
    std::vector<Ketch::Components::CRagdoll*> ragdolls;
    std::vector<bool> falling;
    /// A gun copy as placed in the hand, to put back when its bot respawns.
    struct HeldGun {
        Physics::RigidBody* Body = nullptr;
        Transform* Hand = nullptr; // the held gun it sits under, hidden while it flies
        Vec3 Position{0.0f}, Scale{1.0f};
        Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool Active = false;
    };
    std::vector<std::vector<HeldGun>> guns;
    /// The ragdoll's bones as placed, by bot: a new round's bot stands again, not as it fell.
    struct Pose {
        Transform* Bone = nullptr;
        Vec3 Position{0.0f};
        Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<std::vector<Pose>> poses;
    std::vector<Guns> gunsState;
    size_t nextThrow = 0;
    SceneObject* player = nullptr;
    bool ok = false;

    explicit Floor(const char* level) {
        Engine& engine = rt.GetEngine();
        auto levels = content.Library.LoadConfig<Ketch::Configs::LevelsConfig>("configs/LevelsConfig.json");
        const Assets::ObjectTemplate* t = levels ? levels->FindLevel(level) : nullptr;
        if (!t) return;
        SceneObject& root = t->Instantiate(engine, nullptr);
        for (Transform* child : root.GetTransform().Children())
            if (child->Object().Name() == "Routes" || child->Object().Name() == "Finish")
                engine.Destroy(child->Object());
        rt.Step(2);
        std::vector<Ketch::Components::CBot*> found;
        engine.FindAllActive(found);
        if (found.empty()) return;
        for (auto* bot : found) {
            SceneObject& o = bot->Object();
            bots.Names.push_back(o.Name());
            // Standing still as placed: no animation, its agent off until the game's goes on.
            std::vector<Animation::Animator*> animators;
            o.GetComponentsInChildren(animators, true);
            for (auto* a : animators)
                a->SetEnabled(false);
            auto* agent = o.GetComponent<Navigation::NavAgent>();
            if (!agent) return;
            agent->SetEnabled(false);
            agents.push_back(agent);
            auto* ragdoll = o.GetComponent<Ketch::Components::CRagdoll>();
            if (ragdoll) ragdoll->SetBodiesKinematic(true, true); // at rest, told so as the game's spawn does
            ragdolls.push_back(ragdoll);
            falling.push_back(false);
            auto& pose = poses.emplace_back();
            if (ragdoll)
                for (const auto& ref : ragdoll->AllRagdollRBs)
                    if (Physics::RigidBody* body = ref.Get()) {
                        Transform& t = body->GetTransform();
                        pose.push_back({&t, t.LocalPosition(), t.LocalRotation()});
                    }
            auto& held = guns.emplace_back();
            if (ragdoll)
                for (const auto& ref : ragdoll->GunsDynamicCopiesRBs)
                    if (Physics::RigidBody* g = ref.Get()) {
                        Transform& t = g->GetTransform();
                        held.push_back({g, t.Parent(), t.LocalPosition(), t.LocalScale(), t.LocalRotation(),
                                        g->Object().ActiveSelf()});
                    }
            gunsState.push_back(Guns::Held);
        }
        rt.Step(2);
        ok = true;
    }

    /// As the game's death and rest do: bodies dynamic or kinematic, the capsule a trigger once down.
    void SetFalling(size_t b, bool on) {
        Ketch::Components::CRagdoll* r = ragdolls[b];
        if (!r || falling[b] == on) return;
        falling[b] = on;
        r->SetBodiesKinematic(!on, !on);
        if (on)
            if (auto* c = r->MainCollider.Get()) c->SetTrigger(true);
    }

    /// As the game's guns do: out of the hands with the game's velocities, frozen, or back in the hands.
    void SetGuns(size_t b, Guns to, const std::vector<BodyVelocity>* thrown) {
        if (gunsState[b] == to || (to == Guns::Flying && !thrown)) return;
        for (size_t g = 0; g < guns[b].size(); ++g) {
            HeldGun& h = guns[b][g];
            Transform& t = h.Body->GetTransform();
            if (to == Guns::Flying) {
                if (h.Hand) h.Hand->Object().SetActive(false);
                t.SetParent(nullptr, true);
                h.Body->Object().SetActive(true);
                h.Body->SetKinematic(false);
                if (g < thrown->size()) {
                    h.Body->SetVelocity((*thrown)[g].Linear);
                    h.Body->SetAngularVelocity((*thrown)[g].Angular);
                }
            } else {
                h.Body->SetVelocity(Vec3(0.0f));
                h.Body->SetAngularVelocity(Vec3(0.0f));
                h.Body->SetKinematic(true);
            }
            if (to == Guns::Held) {
                if (h.Hand) h.Hand->Object().SetActive(true);
                t.SetParent(h.Hand, false);
                t.SetLocalPose(h.Position, h.Rotation);
                t.SetLocalScale(h.Scale);
                h.Body->Object().SetActive(h.Active);
            }
        }
        gunsState[b] = to;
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
    template <class Timed> void Frame(const Recording& r, size_t i, Timed&& timed) {
        // Slowed or stopped time (the shot jump) steps the game's physics less often.
        rt.SetTimeScale(r.TimeScale[i]);
        player->GetTransform().SetPosition(r.Player[i]);
        for (size_t b = 0; b < agents.size() && b < r.Bots; ++b) {
            const AgentFrame& f = r.At(i, b);
            Navigation::NavAgent& a = *agents[b];
            const bool on = f.Present && f.Running;
            if (f.Respawned) {
                SetFalling(b, false);
                for (const Pose& p : poses[b])
                    p.Bone->SetLocalPose(p.Position, p.Rotation);
                if (auto* c = ragdolls[b] ? ragdolls[b]->MainCollider.Get() : nullptr) c->SetTrigger(false);
                a.SetEnabled(true);
                a.Warp(f.Position);
            }
            if (a.Enabled() != on) a.SetEnabled(on);
            if (on && f.NewPath) a.SetDestination(f.Destination);
            SetFalling(b, f.Present && f.Falling);
            if (f.Respawned || !f.Present) SetGuns(b, Guns::Held, nullptr);
        }
        for (; nextThrow < r.Throws.size() && r.Throws[nextThrow].Frame <= i; ++nextThrow) {
            const Throw& t = r.Throws[nextThrow];
            if (t.Frame < i || t.Bot >= agents.size()) continue;
            if (t.Guns) {
                SetGuns(t.Bot, Guns::Flying, &t.Bodies);
                continue;
            }
            if (!ragdolls[t.Bot]) continue;
            const auto& bodies = ragdolls[t.Bot]->AllRagdollRBs;
            for (size_t k = 0; k < bodies.size() && k < t.Bodies.size(); ++k)
                if (Physics::RigidBody* body = bodies[k].Get()) {
                    body->SetVelocity(t.Bodies[k].Linear);
                    body->SetAngularVelocity(t.Bodies[k].Angular);
                }
        }
        for (size_t b = 0; b < agents.size() && b < r.Bots; ++b)
            if (r.At(i, b).Loose == Guns::Frozen && gunsState[b] == Guns::Flying)
                SetGuns(b, Guns::Frozen, nullptr);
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
        rec.TimeScale.reserve(kMaxFrames);
        rec.Player.reserve(kMaxFrames);
        rec.Agents.reserve(size_t(kMaxFrames) * rec.Bots);
        std::vector<double> times;
        std::vector<bool> timesOne, bareOne; // by frame of play: it took one physics step
        times.reserve(kFrames);
        Measured play;
        int rounds = 0;
        const bool trace = std::getenv("KETCH_TRACE_ALLOCATIONS") != nullptr;
        {
            Game game(level);
            size_t allocations = 0;
            for (int i = 0; i < kMaxFrames && int(times.size()) < kFrames; ++i) {
                const bool steadyBefore = game.Steady();
                if (trace && steadyBefore) std::fprintf(stderr, "--- frame %d\n", i);
                SetAllocationTrace(trace && steadyBefore);
                const size_t a0 = AllocationCount();
                const Time& clock = game.rt.GetTime();
                rec.TimeScale.push_back(clock.Paused() ? 0.0f : clock.TimeScale());
                const StepCount steps{clock};
                const double t0 = ThreadCpuMs();
                game.rt.Step();
                const double t1 = ThreadCpuMs();
                const size_t a1 = AllocationCount();
                SetAllocationTrace(false);
                const bool steady = steadyBefore && game.Steady();
                if (trace && steadyBefore)
                    std::fprintf(stderr, "--- frame %d was %s\n", i, steady ? "steady" : "not steady");
                rec.Steady.push_back(steady);
                game.Record(bots, rec);
                if (!steady) continue;
                times.push_back(t1 - t0);
                timesOne.push_back(steps.One());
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
                    const StepCount steps{floor.rt.GetTime()};
                    const double t0 = ThreadCpuMs();
                    step();
                    if (!rec.Steady[i]) return;
                    bare.push_back(ThreadCpuMs() - t0);
                    bareOne.push_back(steps.One());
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
        const double frameMean = Mean(times), floorMean = Mean(bare);
        state.counters["frame_ms_mean"] = frameMean;
        state.counters["floor_ms_mean"] = floorMean;
        state.counters["ratio_to_floor_mean"] = floorMean > 0.0 ? frameMean / floorMean : 0.0;
        const double frameOne = MedianOneStep(times, timesOne), floorOne = MedianOneStep(bare, bareOne);
        state.counters["frame_ms_median_one_step"] = frameOne;
        state.counters["floor_ms_median_one_step"] = floorOne;
        state.counters["ratio_to_floor_one_step"] = floorOne > 0.0 ? frameOne / floorOne : 0.0;
        state.counters["one_step_frames"] = double(std::count(timesOne.begin(), timesOne.end(), true));
        state.counters["floor_one_step_frames"] = double(std::count(bareOne.begin(), bareOne.end(), true));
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
