#include "game/app/DebugOptions.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "game/app/Events.h"
#include "game/app/MData.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "platform/core/DebugOptionsRegistry.h"
#include "platform/core/Engine.h"
#include "platform/tasks/Awaitables.h"

#include <algorithm>

namespace Ketch::AppManagers {

using Loomwork::Core::ManagersCore::Managers;

namespace {
Platform::Tasks::Task<> LaunchLevel(int step) {
    MData* data = co_await Managers::ResolveAsync<MData>();
    MGame* game = co_await Managers::ResolveAsync<MGame>();
    MWorld* world = co_await Managers::ResolveAsync<MWorld>();
    if (!data || !game || !world) co_return;
    data->Level.SetValue(std::max(0, data->Level.Value() + step));
    data->LevelIndicator.SetValue(data->Level.Value());
    co_await world->UnloadLevel();
    co_await world->LoadLevel();
    co_await Platform::Tasks::Delay(0.1f, Platform::Clock::Scaled);
    Loomwork::Core::TaskExtension::RunParallel(game->LaunchRound());
}

Platform::Tasks::Task<> ResetAndQuit() {
    MData* data = co_await Managers::ResolveAsync<MData>();
    if (data) {
        data->ResetData();
        data->SaveData(); // the empty store reaches the disk before the quit
    }
    if (Platform::Engine::HasCurrent()) Platform::Engine::Current().Quit();
}
} // namespace

DebugOptions& DebugOptions::Current() {
    static DebugOptions options;
    return options;
}

void DebugOptions::OnStartup() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& registry = Platform::DebugOptionsRegistry::Instance();
    DebugOptions& o = Current();
    registry.AddInt(kCategory, {"CurrentMoney", [&o] { return o.CurrentMoney(); },
                                [&o](int v) { o.SetCurrentMoney(v); }});
    registry.AddInt(kCategory, {"CurrentLevel", [&o] { return o.CurrentLevel(); },
                                [&o](int v) { o.SetCurrentLevel(v); }});
    registry.AddAction(kCategory, {"WinRound", [&o] { o.WinRound(); }});
    registry.AddAction(kCategory, {"LaunchNextLevel", [&o] { o.LaunchNextLevel(); }});
    registry.AddAction(kCategory, {"LaunchPreviousLevel", [&o] { o.LaunchPreviousLevel(); }});
    registry.AddAction(kCategory, {"ResetData", [&o] { o.ResetData(); }});
}

int DebugOptions::CurrentMoney() const {
    MData* data = Managers::Resolve<MData>();
    return data ? data->Money.Value() : 0;
}

void DebugOptions::SetCurrentMoney(int value) {
    if (MData* data = Managers::Resolve<MData>()) data->Money.SetValue(std::max(0, value));
}

int DebugOptions::CurrentLevel() const {
    MData* data = Managers::Resolve<MData>();
    return data ? data->Level.Value() : 0;
}

void DebugOptions::SetCurrentLevel(int value) {
    MData* data = Managers::Resolve<MData>();
    if (!data) return;
    data->Level.SetValue(value);
    data->LevelIndicator.SetValue(value);
}

void DebugOptions::WinRound() {
    Events::WinConditionReached().OnNext();
}

void DebugOptions::LaunchNextLevel() {
    Loomwork::Core::TaskExtension::RunParallel(LaunchLevel(+1));
}

void DebugOptions::LaunchPreviousLevel() {
    Loomwork::Core::TaskExtension::RunParallel(LaunchLevel(-1));
}

void DebugOptions::ResetData() {
    Loomwork::Core::TaskExtension::RunParallel(ResetAndQuit());
}

} // namespace Ketch::AppManagers
