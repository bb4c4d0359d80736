#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "game/app/Events.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "game/opponents/ESFinishZone.h"
#include "game/player/CPlayer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Physics;
using Ketch::AppManagers::MWorld;
using Ketch::Components::CFinishZone;
using Ketch::Components::CPlayer;
using Loomwork::Core::ManagersCore::ManagersContainer;

namespace {

/// A finish zone with two fountains (one with a child fountain), the win operation, and a world
/// manager that knows the player's character (registered by hand: the level is built here).
struct ZoneScene {
    Testing::TestRuntime rt;
    PhysicsWorld& physics = PhysicsWorld::Of(rt.GetEngine());
    CFinishZone* zone = nullptr;
    std::vector<Render::ParticleSystem*> fountains;
    CPlayer* player = nullptr;
    int wins = 0;
    Rx::DisposableBag bag;

    explicit ZoneScene(float fountainsDuration) {
        Engine& engine = rt.GetEngine();
        {
            Engine::BuildScope scope(engine);
            rt.Create("Systems").AddComponent<Ketch::Systems::ESFinishZone>();
            auto& ops = rt.Create("Operations");
            ops.AddComponent<Ketch::AppManagers::OnPlayerWinOperation>();
            ops.AddComponent<Loomwork::Core::OperationsCore::Operations>();
        }
        auto& worldObject = rt.Create("MWorld");
        worldObject.SetActive(false); // never initialises: there is no data or configuration here
        auto& world = worldObject.AddComponent<MWorld>();
        ManagersContainer::Instance()->RegisterManager<MWorld>(&world);

        auto& zoneObject = rt.Create("Finish");
        zoneObject.AddComponent<BoxCollider>().SetTrigger(true);
        zoneObject.AddComponent<RigidBody>().SetKinematic(true);
        auto& fountain = rt.Create("Fountain", &zoneObject.GetTransform());
        auto& child = rt.Create("Sparks", &fountain.GetTransform());
        auto& other = rt.Create("Fountain2", &zoneObject.GetTransform());
        for (SceneObject* o : {&fountain, &child, &other})
            fountains.push_back(&o->AddComponent<Render::ParticleSystem>()); // play on awake
        zone = &zoneObject.AddComponent<CFinishZone>();
        zone->FountainsDuration = fountainsDuration;
        zone->MoneyFountainsPS = {Ref<Render::ParticleSystem>(fountains[0]),
                                  Ref<Render::ParticleSystem>(fountains[2])};

        Ketch::AppManagers::Events::WinConditionReached().Subscribe([this] { ++wins; }).AddTo(bag);
        rt.Step(3);
    }

    /// A kinematic sphere body far from the zone; moved in with Enter.
    SceneObject& Mover(const std::string& name, bool isPlayer, bool trigger) {
        auto& o = rt.Create(name);
        o.GetTransform().SetPosition({-10, 0, 0});
        o.AddComponent<SphereCollider>().SetTrigger(trigger);
        o.AddComponent<RigidBody>().SetKinematic(true);
        if (isPlayer) {
            player = &o.AddComponent<CPlayer>();
            Loomwork::Core::ManagersCore::Managers::Resolve<MWorld>()->Player.SetValue(player);
        }
        rt.Step();
        return o;
    }
    void Enter(SceneObject& o) {
        o.GetTransform().SetPosition({0, 0, 0});
        rt.Step(3); // a physics step finds the overlap
    }
    void Leave(SceneObject& o) {
        o.GetTransform().SetPosition({-10, 0, 0});
        rt.Step(3);
    }
    bool Emitting(size_t i) const { return fountains[i]->IsEmitting(); }
};

TEST(FinishZoneTest, OnlyASolidColliderOfThePlayersObjectSetsItOff) {
    ZoneScene s(2.0f);
    ASSERT_NE(s.zone->ZoneCollider.Get(), nullptr) << "taken from the zone's own object";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(s.fountains[i]->IsAlive(false)) << "stopped and cleared at registration: " << i;

    SceneObject& crate = s.Mover("Crate", false, false);
    SceneObject& sensor = s.Mover("Sensor", true, true);
    s.Enter(crate);
    s.Enter(sensor);
    s.rt.StepSeconds(1.0);
    EXPECT_FALSE(s.Emitting(0));
    EXPECT_FALSE(s.player->NotFollowable);
    EXPECT_EQ(s.wins, 0);
    s.Leave(crate);
    s.Leave(sensor);

    SceneObject& runner = s.Mover("Runner", true, false);
    s.Enter(runner);
    EXPECT_TRUE(s.Emitting(0));
    EXPECT_TRUE(s.Emitting(1)) << "children play too";
    EXPECT_TRUE(s.Emitting(2));
    s.rt.StepSeconds(2.5);
    EXPECT_EQ(s.wins, 1);

    // Once per registration: running through again does nothing.
    s.Leave(runner);
    s.Enter(runner);
    s.rt.StepSeconds(1.5);
    EXPECT_FALSE(s.Emitting(0));
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

TEST(FinishZoneTest, TheWinSequenceStartsHalfASecondInAndTheFountainsStopOnTime) {
    struct Case {
        float duration;
        bool emittingAfterWinStart;
    };
    for (Case c : {Case{2.0f, true}, Case{0.3f, false}}) {
        SCOPED_TRACE(c.duration);
        ZoneScene s(c.duration);
        SceneObject& runner = s.Mover("Runner", true, false);
        s.Enter(runner);
        s.rt.StepSeconds(0.4);
        EXPECT_TRUE(s.Emitting(0));
        EXPECT_FALSE(s.player->NotFollowable) << "the win sequence waits half a second";
        s.rt.StepSeconds(0.15);
        EXPECT_TRUE(s.player->NotFollowable);
        EXPECT_EQ(s.Emitting(0), c.emittingAfterWinStart);
        EXPECT_EQ(s.Emitting(1), c.emittingAfterWinStart);
        EXPECT_EQ(s.wins, 0);
        s.rt.StepSeconds(1.5);
        EXPECT_FALSE(s.Emitting(0));
        EXPECT_FALSE(s.Emitting(2));
        EXPECT_TRUE(s.fountains[0]->IsAlive()) << "emitted particles live out";
        EXPECT_EQ(s.wins, 1);
    }
}

TEST(FinishZoneTest, AZoneGoneBeforeTheWinDelayStartsNoWinSequence) {
    ZoneScene s(2.0f);
    SceneObject& runner = s.Mover("Runner", true, false);
    s.Enter(runner);
    EXPECT_TRUE(s.Emitting(0));
    s.zone->SetEnabled(false); // unregistered, as when its level unloads
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(s.wins, 0);
    EXPECT_FALSE(s.player->NotFollowable);
    EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
}

} // namespace
