#include "game/player/PoolWarmup.h"

#include "game/player/CBullet.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/ESBullets.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Ketch::Components {

using namespace Platform;

namespace {
// Out of sight and out of reach of every level's colliders.
const Vec3 kFarAway(0.0f, -10000.0f, 0.0f);
// Landings a second apart at the least: two puffs out at once at most.
constexpr int kLandingsOut = 2;
} // namespace

void PoolWarmup::Add(const Assets::TemplateRef<>& source, int count, int limit) {
    Add(source.Get(), count, false, limit);
}

void PoolWarmup::Add(const Assets::ObjectTemplate* source, int count, bool bullet, int limit) {
    if (!source || count <= 0) return;
    auto it =
        std::find_if(_wanted.begin(), _wanted.end(), [&](const Wanted& w) { return w.Source == source; });
    if (it == _wanted.end()) it = _wanted.insert(_wanted.end(), Wanted{source, 0, bullet});
    it->Count = std::min({kMaxPerTemplate, limit, it->Count + count});
    it->BulletFx = it->BulletFx || bullet;
}

void PoolWarmup::AddCharacters(const SceneObject& root) {
    std::vector<CBulletShooter*> shooters;
    root.GetComponentsInChildren(shooters, true);
    for (const CBulletShooter* s : shooters) {
        // Shots a shooter has out at once on its cadence; a shooter without one fires on order.
        const float interval = std::max(s->ShootInterval, 0.25f);
        const int out =
            int(std::ceil((s->BulletsDespawnTime + Systems::ESBullets::kDespawnDelay) / interval)) + 1;
        Add(s->BulletTemplate.Get(), out, true, kMaxPerTemplate);
        Add(s->FastBulletTemplate.Get(), out, true, kMaxPerTemplate);
        Add(s->MuzzleFxTemplate, out);
    }
    std::vector<CPlayerShotJump*> jumpers;
    root.GetComponentsInChildren(jumpers, true);
    for (const CPlayerShotJump* j : jumpers) {
        Add(j->LandingFxTemplate, kLandingsOut);
        // A jump's volley fires every mark a tenth of a second apart, on top of the cadence.
        if (const auto* s = j->Object().GetComponentInChildren<CBulletShooter>(true))
            Add((s->FastBulletTemplate ? s->FastBulletTemplate : s->BulletTemplate).Get(), j->MaxShots, true,
                kMaxPerTemplate);
    }
}

void PoolWarmup::Spawn(Loomwork::Modules::Pool::MPool& pool) {
    _pool = Ref<Loomwork::Modules::Pool::MPool>(pool);
    const Quat still(1, 0, 0, 0);
    // Bullets first: their effects are read from the instances.
    for (size_t i = 0; i < _wanted.size(); ++i) {
        const Wanted w = _wanted[i];
        for (int n = 0; n < w.Count; ++n) {
            Transform& t = pool.Spawn(*w.Source, kFarAway, still);
            _spawned.emplace_back(t.Object());
            const CBullet* bullet = w.BulletFx && n == 0 ? t.Object().GetComponent<CBullet>() : nullptr;
            if (!bullet) continue;
            for (const auto* fx :
                 {&bullet->HitCharacterFxTemplate, &bullet->HitFxTemplate, &bullet->DisappearFxTemplate})
                Add(fx->Get(), w.Count, false, kMaxPerTemplate);
        }
    }
}

void PoolWarmup::Return() {
    if (auto* pool = _pool.Get())
        for (auto& ref : _spawned)
            if (SceneObject* o = ref.Get()) pool->Despawn(*o);
    _spawned.clear();
}

} // namespace Ketch::Components
