#pragma once
// Owns the level in the scene: chooses the level template for the saved level number,
// instantiates it with the player's character, publishes both and removes them again.

#include "framework/core/managers/Manager.h"
#include "framework/core/operations/OperationBase.h"
#include "game/app/LevelAnalyticsData.h"
#include "game/app/LevelData.h"
#include "game/player/CPlayer.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

namespace Ketch::Components {
class PoolWarmup;
}

namespace Ketch::AppManagers {

class MConfig;
class MData;

class MWorld : public Loomwork::Core::ManagersCore::Manager<MWorld> {
public:
    /// The level instance in the scene; null when none.
    Platform::Rx::ReactiveProperty<LevelData*> CurrentLevel{nullptr};
    /// The player's character; null when none.
    Platform::Rx::ReactiveProperty<Components::CPlayer*> Player{nullptr};
    /// A fresh, unplayed level is waiting (from a load until a round starts on it or it unloads).
    Platform::Rx::ReactiveProperty<bool> LevelLoaded{false};
    /// At the start of every load, after the old level is gone and before the new one is chosen.
    Platform::Rx::Subject<> LevelReloading;
    /// During a load, once the level and the player exist: level objects add the pooled instances
    /// they will take in play (the characters' shots and landings are added already).
    Platform::Rx::Subject<Components::PoolWarmup*> WarmingPools;

    /// Unloads, loads the level for the saved level number and completes after the level-loaded
    /// operation; fails (out of range) when no level can be chosen.
    Platform::Tasks::Task<> LoadLevel();
    Platform::Tasks::Task<> UnloadLevel();
    /// The level template to play for a level number, filling `analytics`.
    const Platform::Assets::ObjectTemplate* GetLevel(int levelIndex, LevelAnalyticsData& analytics) const;
    /// The same with a throw-away description.
    const Platform::Assets::ObjectTemplate* GetLevel(int levelIndex) const {
        LevelAnalyticsData scratch;
        return GetLevel(levelIndex, scratch);
    }
    const LevelAnalyticsData& CurrentLevelAnalyticsData() const { return _currentLevelAnalyticsData; }

    static void Describe(Platform::Assets::Fields<MWorld>&) {}

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    MData* _data = nullptr;
    MConfig* _config = nullptr;
    Platform::Ref<Platform::SceneObject> _currentLevel;
    Platform::Ref<Platform::SceneObject> _player;
    LevelAnalyticsData _currentLevelAnalyticsData;
};

/// Runs after every level load: two frames later the camera rig follows the player.
class OnLevelLoadedOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override;
    static void Describe(Platform::Assets::Fields<OnLevelLoadedOperation>&) {}
};

} // namespace Ketch::AppManagers
