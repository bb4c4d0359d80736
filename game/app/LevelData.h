#pragma once
// Sits on the root of every level template: where the player's character is placed.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"

namespace Ketch::AppManagers {

class LevelData : public Loomwork::Core::MBWithLog {
public:
    Platform::Ref<Platform::SceneObject> PlayerSpawnPoint;

    static void Describe(Platform::Assets::Fields<LevelData>& f) {
        f.Field("PlayerSpawnPoint", &LevelData::PlayerSpawnPoint);
    }
};

} // namespace Ketch::AppManagers
