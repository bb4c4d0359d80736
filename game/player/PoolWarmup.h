#pragma once
// The pooled instances a loaded level will take during play (bullets, muzzle flashes, hit effects,
// pickup effects), made and switched on once while the level loads: spawned far from play and
// returned a few frames later, so a first shot in play neither builds an instance nor registers
// its entity.

#include "framework/modules/pool/MPool.h"
#include "platform/assets/References.h"

#include <utility>
#include <vector>

namespace Ketch::Components {

class PoolWarmup {
public:
    /// At most this many instances of one template are warmed, however many users a level has.
    static constexpr int kMaxPerTemplate = 48;

    /// Wants `count` more instances of `source` (unset: nothing), up to `limit` in all.
    void Add(const Platform::Assets::TemplateRef<>& source, int count, int limit = kMaxPerTemplate);
    /// What the characters under `root` can have out at once: their bullets, fast bullets, muzzle
    /// flashes and the effects their bullets leave, and the puffs of their jumps' landings.
    void AddCharacters(const Platform::SceneObject& root);
    /// Spawns what was added, far from play.
    void Spawn(Loomwork::Modules::Pool::MPool& pool);
    /// Returns what Spawn took (once its entities have registered: a frame or more later); a
    /// warm-up cut short returns it when it goes.
    void Return();
    PoolWarmup() = default;
    PoolWarmup(const PoolWarmup&) = delete;
    PoolWarmup& operator=(const PoolWarmup&) = delete;
    ~PoolWarmup() { Return(); }

private:
    struct Wanted {
        const Platform::Assets::ObjectTemplate* Source = nullptr;
        int Count = 0;
        bool BulletFx = false; // a bullet: its own effects are wanted as many times
    };
    void Add(const Platform::Assets::ObjectTemplate* source, int count, bool bullet, int limit);
    std::vector<Wanted> _wanted;
    std::vector<Platform::Ref<Platform::SceneObject>> _spawned;
    Platform::Ref<Loomwork::Modules::Pool::MPool> _pool;
};

} // namespace Ketch::Components
