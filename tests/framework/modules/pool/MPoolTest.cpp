#include "framework/modules/pool/MPool.h"
#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/PoolReturners.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace Loomwork::Modules::Pool {
struct MPoolSettings {
    static void SetPool(MPool& m, Platform::Pool::ObjectPool& pool) { m._pool = Platform::Ref(&pool); }
};
struct PoolReturnerSettings {
    static void Override(PoolParticleReturner& r, float seconds) {
        r._overrideReturnTime = true;
        r._returnTime = seconds;
    }
};
} // namespace Loomwork::Modules::Pool

using namespace Platform;
using namespace Loomwork::Modules::Pool;
using Loomwork::Core::ManagersCore::Managers;
using Platform::Testing::TestRuntime;

namespace {

struct Effect final : Platform::Pool::PoolTemplate {
    std::string name = "Hit";
    bool despawnInTime = false;
    const std::string& TemplateName() const override { return name; }
    SceneObject& Instantiate(Engine& engine, Transform* parent) const override {
        SceneObject& o = engine.CreateObject(name, parent);
        if (despawnInTime) {
            o.AddComponent<DespawnInTime>();
        } else {
            auto& ps = o.AddComponent<Render::ParticleSystem>();
            ps.Duration = 1.0f;
            ps.StartLifetime = Render::MinMaxFloat(0.2f, 0.5f);
            o.AddComponent<PoolParticleReturner>();
        }
        return o;
    }
};

struct PoolFixture {
    TestRuntime rt;
    Platform::Pool::ObjectPool& pool = rt.Create("Pool").AddComponent<Platform::Pool::ObjectPool>();
    MPool* manager = nullptr;
    PoolFixture(bool withPool = true) {
        Engine::BuildScope scope(rt.GetEngine());
        manager = &rt.Create("MPool").AddComponent<MPool>();
        if (withPool) MPoolSettings::SetPool(*manager, pool);
    }
};

TEST(MPoolTest, RegistersAfterThePrePlayRoundTripAndPlacesSpawns) {
    PoolFixture f;
    f.rt.Step(3);
    ASSERT_EQ(Managers::Resolve<MPool>(), f.manager);
    Effect hit;
    auto& gun = f.rt.Create("Gun").GetTransform();
    gun.SetPosition({5, 0, 0});
    Transform& t = f.manager->Spawn(hit, &gun, Vec3(0, 1, 0), kIdentityRotation);
    EXPECT_EQ(t.Parent(), &gun);
    EXPECT_NEAR(glm::distance(t.Position(), Vec3(5, 1, 0)), 0.0f, 1e-5f);
    // Despawning something parented elsewhere puts it under the pool's transform.
    f.manager->Despawn(t.Object());
    EXPECT_EQ(t.Parent(), &f.pool.GetTransform());
    EXPECT_FALSE(t.Object().ActiveSelf());
}

TEST(MPoolTest, ParticleEffectReturnsAfterDurationPlusLongestLifetime) {
    PoolFixture f;
    f.rt.Step(3);
    Effect hit;
    Transform& t = f.manager->Spawn(hit);
    f.rt.StepSeconds(1.45);
    EXPECT_TRUE(t.Object().ActiveSelf());
    f.rt.StepSeconds(0.1);
    EXPECT_FALSE(t.Object().ActiveSelf());
    // Slow motion stretches it: at half speed 1.5 s of game time take 3 s.
    Transform& again = f.manager->Spawn(hit);
    EXPECT_EQ(&again, &t);
    f.rt.SetTimeScale(0.5f);
    f.rt.StepSeconds(2.9);
    EXPECT_TRUE(t.Object().ActiveSelf());
    f.rt.StepSeconds(0.2);
    EXPECT_FALSE(t.Object().ActiveSelf());
}

TEST(MPoolTest, DespawnInTimeRestartsAtEachActivation) {
    PoolFixture f;
    f.rt.Step(3);
    Effect coin;
    coin.despawnInTime = true;
    Transform& t = f.manager->Spawn(coin);
    f.rt.StepSeconds(1.0);
    t.Object().SetActive(false); // deactivated early
    t.Object().SetActive(true);
    f.rt.StepSeconds(1.5); // 2.5 s after the first activation, 1.5 s after the second
    EXPECT_TRUE(t.Object().ActiveSelf());
    f.rt.StepSeconds(0.6);
    EXPECT_FALSE(t.Object().ActiveSelf());
}

TEST(MPoolTest, WithoutAPoolItNeverRegisters) {
    PoolFixture f(false);
    f.rt.Step(3);
    EXPECT_EQ(Managers::Resolve<MPool>(), nullptr);
    EXPECT_EQ(f.rt.Errors("Hatchery not stated!"), 1u);
    EXPECT_EQ(f.rt.Errors("Initialization failed!"), 1u);
}

} // namespace
