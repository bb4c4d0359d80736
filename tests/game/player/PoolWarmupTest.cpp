// Warming the pool for a level: what the shooters can have out at once is made and registered
// before play, so a shot in play makes no instance; the count per template has a ceiling.

#include "game/player/PoolWarmup.h"
#include "game/player/CPlayerShotJump.h"
#include "tests/game/player/CombatScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::Components;
using Ketch::Testing::CombatScene;

namespace {

Loomwork::Modules::Pool::MPool& PoolOf(CombatScene& s) {
    return *s.rt.GetEngine().FindObject("Pool")->GetComponent<Loomwork::Modules::Pool::MPool>();
}

TEST(PoolWarmupTest, ShootersBulletsAndTheirEffectsAreMadeBeforePlayUpToTheCeiling) {
    struct Case {
        const char* name;
        int shooters;
        bool jumps;     // the shooter also fires a jump's volley of 4 marks
        size_t bullets; // warmed per template
    };
    // 0.9 s of flight and 1 s of ending at a shot every 0.5 s: 5 out at once per shooter.
    for (Case c : {Case{"one shooter", 1, false, 5}, Case{"a jumper adds its volley", 1, true, 9},
                   Case{"a crowd stops at the ceiling", 20, false, 48}}) {
        SCOPED_TRACE(c.name);
        CombatScene s;
        const auto bullet = s.Template("combat/EnemyBullet.json");
        SceneObject& root = s.rt.Create("Level");
        for (int i = 0; i < c.shooters; ++i) {
            CBulletShooter& shooter = s.Shooter("Shooter", Vec3(float(i) * 3.0f, 0.0f, 0.0f));
            shooter.Object().GetTransform().SetParent(&root.GetTransform(), true);
            shooter.BulletTemplate = bullet;
            shooter.BulletsDespawnTime = 0.9f;
            shooter.ShootInterval = 0.5f;
            if (c.jumps) shooter.Object().AddComponent<CPlayerShotJump>().MaxShots = 4;
        }
        s.Ready();
        Pool::ObjectPool& pool = *PoolOf(s).Pool();
        {
            PoolWarmup warmup;
            warmup.AddCharacters(root);
            warmup.Spawn(PoolOf(s));
            s.rt.Step(2);
        } // returned as it goes, here as if the load were cut short
        EXPECT_EQ(pool.InactiveCount(*bullet), c.bullets);
        const auto* fx = bullet.Get()->Instantiate(s.rt.GetEngine(), nullptr).GetComponent<CBullet>();
        ASSERT_NE(fx, nullptr);
        for (const auto* t : {&fx->HitCharacterFxTemplate, &fx->HitFxTemplate, &fx->DisappearFxTemplate})
            EXPECT_EQ(pool.InactiveCount(**t), c.bullets) << t->Path();

        // A shot in play takes a warmed bullet and makes nothing.
        const size_t made = pool.TotalCreated();
        s.Target("Target", {0, 0, 6});
        s.rt.StepSeconds(0.3);
        EXPECT_EQ(pool.TotalCreated(), made);
        EXPECT_LT(pool.InactiveCount(*bullet), c.bullets);
    }
}

} // namespace
