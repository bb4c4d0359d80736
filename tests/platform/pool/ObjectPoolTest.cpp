#include "platform/pool/ObjectPool.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Pool;
using Platform::Testing::TestRuntime;

namespace {

struct Counter : Behaviour {
    int activations = 0;
    void OnActivate() override { ++activations; }
};

struct BulletTemplate final : PoolTemplate {
    std::string name = "Bullet";
    const std::string& TemplateName() const override { return name; }
    SceneObject& Instantiate(Engine& engine, Transform* parent) const override {
        SceneObject& o = engine.CreateObject(name, parent);
        o.AddComponent<Counter>();
        engine.CreateObject("Trail", &o.GetTransform());
        return o;
    }
};

TEST(ObjectPoolTest, SpawnReusesDespawnedInstancesAndPlacesThem) {
    TestRuntime rt;
    auto& pool = rt.Create("Pool").AddComponent<ObjectPool>();
    BulletTemplate bullet;
    auto& parent = rt.Create("Gun").GetTransform();
    parent.SetPosition({10, 0, 0});

    Transform& a = pool.Spawn(bullet, {1, 2, 3}, glm::angleAxis(1.0f, kUp), &parent);
    EXPECT_TRUE(a.Object().ActiveInHierarchy());
    EXPECT_EQ(a.Parent(), &parent);
    EXPECT_NEAR(glm::distance(a.Position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_EQ(a.Object().GetComponent<Counter>()->activations, 1);

    pool.Despawn(a.Object());
    EXPECT_FALSE(a.Object().ActiveInHierarchy());
    EXPECT_EQ(a.Parent(), &pool.GetTransform());
    EXPECT_EQ(pool.InactiveCount(bullet), 1u);
    pool.Despawn(a.Object()); // twice is harmless
    EXPECT_EQ(pool.InactiveCount(bullet), 1u);

    Transform& b = pool.Spawn(bullet);
    EXPECT_EQ(&b, &a);
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_EQ(b.Object().GetComponent<Counter>()->activations, 2);
    EXPECT_EQ(pool.TotalCreated(), 1u);
}

TEST(ObjectPoolTest, PrewarmAndForeignObjects) {
    TestRuntime rt;
    auto& pool = rt.Create("Pool").AddComponent<ObjectPool>();
    BulletTemplate bullet;
    pool.Prewarm(bullet, 3);
    EXPECT_EQ(pool.InactiveCount(bullet), 3u);
    Transform& t = pool.Spawn(bullet);
    EXPECT_EQ(pool.InactiveCount(bullet), 2u);
    EXPECT_EQ(t.Object().GetComponent<Counter>()->activations, 1);

    auto& stranger = rt.Create("Stranger");
    pool.Despawn(stranger);
    EXPECT_FALSE(stranger.IsAlive());
    EXPECT_EQ(rt.Warnings("did not make"), 1u);
}

TEST(ObjectPoolTest, InstancesDestroyedElsewhereAreNotHandedOut) {
    TestRuntime rt;
    auto& pool = rt.Create("Pool").AddComponent<ObjectPool>();
    BulletTemplate bullet;
    pool.Prewarm(bullet, 1);
    rt.GetEngine().Destroy(pool.GetTransform().Child(0)->Object());
    rt.Step();
    Transform& t = pool.Spawn(bullet);
    EXPECT_TRUE(t.Object().IsAlive());
    EXPECT_EQ(pool.TotalCreated(), 2u);
}

} // namespace
