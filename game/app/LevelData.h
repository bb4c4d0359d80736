#pragma once
// Sits on the root of every level template: where the player's character is placed and how far
// below the level's ground a fall counts as leaving the level.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"

namespace Ketch::AppManagers {

class LevelData : public Loomwork::Core::MBWithLog {
public:
    Platform::Ref<Platform::SceneObject> PlayerSpawnPoint;
    /// Metres below the lowest walkable ground at which a falling character has left the level.
    float FallDistance = 4.0f;

    /// The top of the lowest walkable box (colliders on the "Ground" layer) under this level, in
    /// world space; 0 when the level has none.
    float LowestGroundY() const;
    /// Below this height the character has fallen out of the level.
    float FallOutY() const { return LowestGroundY() - FallDistance; }

    static void Describe(Platform::Assets::Fields<LevelData>& f) {
        f.Field("PlayerSpawnPoint", &LevelData::PlayerSpawnPoint)
            .Field("FallDistance", &LevelData::FallDistance);
    }
};

} // namespace Ketch::AppManagers
