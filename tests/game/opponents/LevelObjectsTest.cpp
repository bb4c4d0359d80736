// The level objects from the game's own templates (coins, crates, boxes) on the game's physics
// layers: who collects or breaks them, the flight to the character, and the timed phases of the
// pieces until they are gone.

#include "framework/core/managers/Managers.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "game/configs/CurvesConfig.h"
#include "game/opponents/CDestructibleObject.h"
#include "game/opponents/CMoney.h"
#include "game/opponents/CMovableObject.h"
#include "game/opponents/ESBots.h"
#include "game/opponents/ESDestructibleObject.h"
#include "game/opponents/ESMoney.h"
#include "game/opponents/ESMovableObjects.h"
#include "game/opponents/ESRoundProgress.h"
#include "game/player/CPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/app/GameContent.h"
#include "tests/game/player/CombatScene.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Physics;
using Ketch::Components::CDestructibleObject;
using Ketch::Components::CMoney;
using Ketch::Components::CMovableObject;
using Loomwork::Core::ManagersCore::ManagersContainer;

namespace {

struct ObjectsScene {
    Testing::TestRuntime rt;
    Ketch::Testing::GameContent content{rt.GetEngine()};
    PhysicsWorld& physics = PhysicsWorld::Of(rt.GetEngine());
    Ketch::AppManagers::MWorld* world = nullptr;
    Ketch::AppManagers::MGame* game = nullptr;
    Pool::ObjectPool* pool = nullptr;
    Loomwork::Modules::Pool::MPool* mPool = nullptr;

    ObjectsScene() {
        content.Library.LoadConfig<Ketch::Configs::CurvesConfig>("configs/CurvesConfig.json");
        // Registered by hand and never initialised: there is no data or configuration here.
        auto& managers = rt.Create("Managers");
        managers.SetActive(false);
        world = &managers.AddComponent<Ketch::AppManagers::MWorld>();
        game = &managers.AddComponent<Ketch::AppManagers::MGame>();
        ManagersContainer::Instance()->RegisterManager<Ketch::AppManagers::MWorld>(world);
        ManagersContainer::Instance()->RegisterManager<Ketch::AppManagers::MGame>(game);
        {
            Engine::BuildScope scope(rt.GetEngine());
            SceneObject& systems = rt.Create("Systems");
            systems.AddComponent<Ketch::Systems::ESDistanceToPlayer>();
            systems.AddComponent<Ketch::Systems::ESMoney>();
            systems.AddComponent<Ketch::Systems::ESDestructibleObject>();
            systems.AddComponent<Ketch::Systems::ESMovableObjects>();
            SceneObject& poolObject = rt.Create("Pool");
            pool = &poolObject.AddComponent<Pool::ObjectPool>();
            mPool = &poolObject.AddComponent<Loomwork::Modules::Pool::MPool>();
            Loomwork::Modules::Pool::MPoolSettings::SetPool(*mPool, *pool);
        }
        SceneObject& ground = rt.Create("Ground");
        ground.SetLayer(physics.NameToLayer("Ground"));
        ground.GetTransform().SetPosition({0, -0.25f, 0});
        ground.AddComponent<BoxCollider>().SetSize({60, 0.5f, 60});
        rt.Step(3);
    }

    const Assets::ObjectTemplate& Template(const char* path) {
        auto t = content.Library.LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    SceneObject& Place(const char* path, const Vec3& at) {
        return Template(path).Instantiate(rt.GetEngine(), at, Quat(1, 0, 0, 0));
    }
    /// A kinematic sphere body on `layer`, far away until moved; or the player's character, a
    /// 1.8 m capsule standing on its origin.
    SceneObject& Mover(const char* layer, bool isPlayer = false) {
        SceneObject& o = rt.Create(isPlayer ? "Player" : layer);
        o.SetLayer(physics.NameToLayer(layer));
        o.GetTransform().SetPosition({-20, 0.5f, -20});
        if (isPlayer) {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.SetHeight(1.8f);
            capsule.SetRadius(0.4f);
            capsule.SetCenter({0, 0.9f, 0});
        } else {
            o.AddComponent<SphereCollider>().SetRadius(0.4f);
        }
        o.AddComponent<RigidBody>().SetKinematic(true);
        if (isPlayer) world->Player.SetValue(&o.AddComponent<Ketch::Components::CPlayer>());
        rt.Step();
        return o;
    }
    void MoveTo(SceneObject& o, const Vec3& at) {
        o.GetTransform().SetPosition(at);
        rt.Step(3); // a physics step finds the overlap
    }
    int Reward() const { return game->AdditionalRoundReward.Value(); }
};

TEST(LevelObjectsTest, APickupIsCollectedOnceByThePlayersTouchAndFliesOnlyWithinItsRange) {
    struct Case {
        float range;
        bool flies; // the player stands 2 m away
    };
    for (Case c : {Case{0.0f, false}, Case{1.5f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.range);
        ObjectsScene s;
        SceneObject& coin = s.Place("objects/Coin.json", {0, 1, 0});
        coin.GetComponent<CMoney>()->PickUpRange = c.range;
        Ref<SceneObject> coinRef(&coin);
        SceneObject& enemy = s.Mover("Enemy");
        SceneObject& player = s.Mover("Player", true);
        s.MoveTo(enemy, {0, 1, 0});
        EXPECT_EQ(s.Reward(), 0) << "only the player collects";
        s.MoveTo(enemy, {-20, 0.5f, -20});

        s.world->LevelLoaded.SetValue(true); // under the menu, before the round
        s.MoveTo(player, {2, 0, 0});
        s.rt.StepSeconds(1.0);
        EXPECT_EQ(s.Reward(), 0) << "nothing flies before the round";
        s.world->LevelLoaded.SetValue(false);
        s.rt.StepSeconds(1.0);
        EXPECT_EQ(s.Reward(), c.flies ? 5 : 0);
        EXPECT_EQ(!coinRef, c.flies);
        if (!c.flies) {
            EXPECT_FLOAT_EQ(coin.GetTransform().Position().x, 0.0f) << "no flight outside the range";
            s.MoveTo(player, {0, 0, 0});
            s.rt.Step();
            EXPECT_EQ(s.Reward(), 5);
            EXPECT_FALSE(coinRef) << "collected by contact";
        }
        EXPECT_EQ(s.pool->TotalCreated(), 1u) << "the sparkle comes from the pool";
        EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
    }
}

TEST(LevelObjectsTest, APooledPickupGoesBackToThePoolAndCountsAgainWhenSpawnedAgain) {
    ObjectsScene s;
    const Assets::ObjectTemplate& coinTemplate = s.Template("objects/Coin.json");
    SceneObject& player = s.Mover("Player", true);
    for (int round = 1; round <= 2; ++round) {
        Transform& spawned = s.mPool->Spawn(coinTemplate, {5, 1, 0}, Quat(1, 0, 0, 0));
        spawned.Object().GetComponent<CMoney>()->PoolVariant = true;
        s.rt.Step(2);
        s.MoveTo(player, {5, 0, 0});
        s.rt.Step();
        EXPECT_EQ(s.Reward(), 5 * round);
        EXPECT_TRUE(spawned.Object().IsAlive());
        EXPECT_FALSE(spawned.Object().ActiveSelf()) << "parked in the pool";
        EXPECT_EQ(s.pool->InactiveCount(coinTemplate), 1u);
        s.MoveTo(player, {-20, 0.5f, -20});
    }
}

TEST(LevelObjectsTest, TheFlightArcsOverTheEndAndLandsOnTheMovingTarget) {
    ObjectsScene s;
    SceneObject& source = s.rt.Create("Source");
    SceneObject& target = s.rt.Create("Target");
    target.GetTransform().SetPosition({4, 0, 0});
    s.rt.Step();
    const float duration = 0.5f, height = 1.0f, offset = 1.0f;
    Ketch::Components::MoneyFlight flight;
    Ketch::Systems::ESMoney::StartFlight(flight, source.GetTransform(), target.GetTransform(), duration,
                                         height, offset);
    EXPECT_TRUE(Ketch::Systems::ESMoney::StepFlight(flight, source.GetTransform()));
    EXPECT_EQ(source.GetTransform().Position(), Vec3(0.0f)) << "the first step is the next frame's";
    float top = 0.0f, xAtQuarter = -1.0f;
    bool flying = true;
    for (double t = 0; t < 1.0; t += 1.0 / 60.0) {
        s.rt.Step();
        if (flying) flying = Ketch::Systems::ESMoney::StepFlight(flight, source.GetTransform());
        const Vec3 at = source.GetTransform().Position();
        top = std::max(top, at.y);
        if (xAtQuarter < 0.0f && t >= duration * 0.25f) xAtQuarter = at.x;
        if (t > duration * 0.5f) target.GetTransform().SetPosition({4, 0, 2});
    }
    EXPECT_NEAR(top, offset + height, 0.05f) << "the top of the arc";
    EXPECT_LT(xAtQuarter, 4.0f * 0.25f) << "the horizontal part starts slowly";
    const Vec3 end = source.GetTransform().Position();
    EXPECT_NEAR(end.x, 4.0f, 1e-4f);
    EXPECT_NEAR(end.y, offset, 1e-4f);
    EXPECT_NEAR(end.z, 2.0f, 1e-4f) << "follows where the target is now";
    EXPECT_FALSE(flying);
}

TEST(LevelObjectsTest, AnyColliderWhoseLayerMeetsTheTriggerBreaksACrate) {
    struct Case {
        const char* layer;
        bool breaks;
    };
    for (Case c : {Case{"Enemy", true}, Case{"Player", true}, Case{"CollidingWithPlayer", true},
                   Case{"Ground", false}, Case{"NotCollidingWithPlayer", false}}) {
        SCOPED_TRACE(c.layer);
        ObjectsScene s;
        SceneObject& crate = s.Place("objects/Crate.json", {0, 0, 0});
        auto* object = crate.GetComponent<CDestructibleObject>();
        s.rt.Step(); // registered
        // The hidden pieces draw with what they were given at load, so breaking makes no material.
        std::vector<Render::MeshRenderer*> pieces;
        object->DestructedPartsParent->GetComponentsInChildren(pieces, true);
        ASSERT_FALSE(pieces.empty());
        for (Render::MeshRenderer* piece : pieces) {
            ASSERT_NE(piece->GetMaterial(), nullptr);
            EXPECT_EQ(piece->GetMaterial(), Render::MeshRenderer::SharedMaterial(piece->MaterialColor));
        }
        SceneObject& mover = s.Mover(c.layer);
        s.MoveTo(mover, {0, 0.5f, 0});
        EXPECT_EQ(object->UndestructedPart->ActiveSelf(), !c.breaks);
        EXPECT_EQ(object->DestructedPartsParent->ActiveSelf(), c.breaks);
        if (!c.breaks) continue;
        ASSERT_FALSE(object->DestructedPartsRBs.empty());
        for (size_t i = 0; i < object->DestructedPartsRBs.size(); ++i) {
            RigidBody* body = object->DestructedPartsRBs[i].Get();
            EXPECT_FALSE(body->IsKinematic());
            EXPECT_FLOAT_EQ(body->Mass(), object->DestructedPartsMass);
            EXPECT_TRUE(object->DestructedPartsColliders[i]->Enabled());
            EXPECT_EQ(body->Object().Layer(), s.physics.NameToLayer("CollidingWithPlayer"));
        }
        EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
    }
}

/// What the phases change, read the same way for a crate's first piece and for a box.
struct PhysicalPart {
    RigidBody* Body;
    Collider* Shape;
};

PhysicalPart PartOf(SceneObject& root) {
    if (auto* d = root.GetComponent<CDestructibleObject>())
        return {d->DestructedPartsRBs[0].Get(), d->DestructedPartsColliders[0].Get()};
    auto* m = root.GetComponent<CMovableObject>();
    return {m->RB.Get(), m->Collider.Get()};
}

TEST(LevelObjectsTest, ThePhysicalPhasesRunInOrderThenTheObjectSinksAndGoes) {
    for (const char* path : {"objects/Crate.json", "objects/LightBox.json"}) {
        SCOPED_TRACE(path);
        ObjectsScene s;
        const int with = s.physics.NameToLayer("CollidingWithPlayer");
        const int without = s.physics.NameToLayer("NotCollidingWithPlayer");
        SceneObject& root = s.Place(path, {0, 0.4f, 0});
        Ref<SceneObject> rootRef(&root);
        SceneObject& mover = s.Mover("Enemy");
        s.rt.Step();
        PhysicalPart part = PartOf(root);
        EXPECT_TRUE(part.Body->IsKinematic()) << "waits";
        s.MoveTo(mover, {0, 0.5f, 0});
        s.MoveTo(mover, {-20, 0.5f, -20});

        EXPECT_EQ(part.Body->Object().Layer(), with);
        EXPECT_FALSE(part.Body->IsKinematic());
        EXPECT_FALSE(part.Shape->IsTrigger());
        s.rt.StepSeconds(2.8);
        EXPECT_EQ(part.Body->Object().Layer(), with);
        s.rt.StepSeconds(0.3);
        EXPECT_EQ(part.Body->Object().Layer(), without);
        EXPECT_FALSE(part.Body->IsKinematic());
        s.rt.StepSeconds(1.0);
        EXPECT_TRUE(part.Body->IsKinematic()) << "frozen";
        EXPECT_FALSE(part.Shape->Enabled());

        const float y0 = part.Body->Object().GetTransform().Position().y;
        s.rt.StepSeconds(2.0);
        const float sunk = y0 - part.Body->Object().GetTransform().Position().y;
        EXPECT_NEAR(sunk, 1.5f * 2.0f, 0.1f) << "sinks at 1.5 m/s";
        s.rt.StepSeconds(1.2);
        EXPECT_FALSE(rootRef) << "gone once the sinking is over";
        EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
    }
}

TEST(LevelObjectsTest, AnObjectRemovedEarlyStopsItsPendingSteps) {
    for (const char* path : {"objects/Crate.json", "objects/LightBox.json"}) {
        SCOPED_TRACE(path);
        ObjectsScene s;
        SceneObject& root = s.Place(path, {0, 0.4f, 0});
        Ref<SceneObject> rootRef(&root);
        SceneObject& mover = s.Mover("Enemy");
        s.rt.Step();
        PhysicalPart part = PartOf(root);
        s.MoveTo(mover, {0, 0.5f, 0});
        s.rt.StepSeconds(1.0);
        // The entity leaves its system, as it does when the level unloads around it.
        if (auto* d = root.GetComponent<CDestructibleObject>()) d->SetEnabled(false);
        if (auto* m = root.GetComponent<CMovableObject>()) m->SetEnabled(false);
        s.rt.StepSeconds(9.0);
        EXPECT_TRUE(rootRef) << "never removed";
        EXPECT_EQ(part.Body->Object().Layer(), s.physics.NameToLayer("CollidingWithPlayer"));
        EXPECT_FALSE(part.Body->IsKinematic());
    }
}

TEST(LevelObjectsTest, RoundProgressIsTheShareOfTheRouteBehindTheNearestPoint) {
    const std::vector<Vec3> route{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    struct Case {
        Vec3 at;
        float progress;
    };
    for (Case c :
         {Case{{0, 0, 0}, 0.0f}, Case{{-3, 0, 0}, 0.0f}, Case{{5, 0, 1}, 0.25f}, Case{{10, 0, 0}, 0.5f},
          Case{{9, 0, 5}, 0.75f}, Case{{10, 0, 10}, 1.0f}, Case{{12, 0, 14}, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
        EXPECT_NEAR(Ketch::Systems::ESRoundProgress::RouteProgress(route, c.at), c.progress, 1e-5f);
    }
    EXPECT_EQ(Ketch::Systems::ESRoundProgress::RouteProgress({{1, 0, 1}}, {0, 0, 0}), 0.0f);
    EXPECT_EQ(Ketch::Systems::ESRoundProgress::RouteProgress({{1, 0, 1}, {1, 0, 1}}, {0, 0, 0}), 0.0f);
}

} // namespace
