#pragma once
// The tutorial's test scene: the game's UI and managers (GameUIScene), a small stage with the main
// camera, two tutorial zones and three targets, the tutorial system, and player characters made in
// code whose jump streams the tests drive by hand.

#include "framework/core/managers/Managers.h"
#include "game/app/MCamera.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "game/ui/CJumpTutorialActivation.h"
#include "game/ui/STutorial.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/ui/UIPTutorial.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/ui/GameUIScene.h"

namespace Ketch::UI {
struct UIAuthoring;
}

namespace UITest {

struct TutorialScene : GameUIScene {
    Platform::Assets::ContentLibrary stageLibrary{std::filesystem::path(KETCH_SOURCE_DIR) /
                                                      "tests/game/ui/fixtures/tutorial",
                                                  Ketch::Testing::GameContent::Types()};
    Platform::SceneObject* stage = nullptr;
    Ketch::Systems::STutorial* tutorial = nullptr;

    /// `manualJump` as the configuration says; `completed`/`level` stored before the system starts.
    explicit TutorialScene(bool manualJump = true, bool completed = false, int level = 0) {
        using namespace Platform;
        const_cast<Ketch::Configs::CoreConfig*>(
            Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MConfig>()->Core())
            ->ManualJump = manualJump;
        data->TutorialCompleted.SetValue(completed);
        data->Level.SetValue(level);
        auto t = stageLibrary.LoadTemplate("TutorialStage.json");
        EXPECT_TRUE(t) << rt.LogText();
        if (t) stage = &t->Instantiate(rt.GetEngine(), Vec3(0.0f), Quat(1, 0, 0, 0));
        tutorial = &rt.Create("STutorial").AddComponent<Ketch::Systems::STutorial>();
        rt.Step(2);
    }

    Ketch::AppManagers::MWorld& World() {
        return *Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MWorld>();
    }
    Ketch::UI::UIPTutorial& Panel() { return Get<Ketch::UI::UIPTutorial>(); }
    Ketch::UI::UIPTutorFinger& Finger() { return Get<Ketch::UI::UIPTutorFinger>(); }
    Ketch::Components::CTarget* Enemy(int i) {
        auto* o = rt.GetEngine().FindObject("Enemy" + std::to_string(i));
        return o ? o->GetComponent<Ketch::Components::CTarget>() : nullptr;
    }
    Platform::Vec3 ZonePosition(int i) {
        return rt.GetEngine().FindObject("Zone" + std::to_string(i))->GetTransform().Position();
    }

    struct Character {
        Platform::SceneObject* Object = nullptr;
        Ketch::Components::CPlayerShotJump* Jump = nullptr;
        Ketch::Components::CTargeting* Targeting = nullptr;
    };

    /// A character at the start (a solid sphere, or a trigger), optionally published as the player.
    Character MakeCharacter(bool publish = true, bool isPlayer = true, bool trigger = false) {
        using namespace Platform;
        Character c;
        {
            Engine::BuildScope scope(rt.GetEngine());
            c.Object = &rt.Create("Character");
            c.Object->SetLayer(6);
            c.Object->GetTransform().SetPosition({0, 1, -2});
            c.Object->AddComponent<Physics::SphereCollider>().SetTrigger(trigger);
            c.Object->AddComponent<Physics::RigidBody>().SetKinematic(true);
            if (isPlayer) c.Object->AddComponent<Ketch::Components::CPlayer>();
            c.Jump = &c.Object->AddComponent<Ketch::Components::CPlayerShotJump>();
            c.Targeting = &c.Object->AddComponent<Ketch::Components::CTargeting>();
            c.Targeting->StoreVisibleTargets = true;
        }
        rt.Step();
        if (publish) World().Player.SetValue(c.Object->GetComponent<Ketch::Components::CPlayer>());
        return c;
    }
    /// Puts the character into a zone and lets a physics step find it.
    void Enter(const Character& c, int zone) {
        c.Object->GetTransform().SetPosition(ZonePosition(zone));
        rt.Step(3);
    }
    void Leave(const Character& c) {
        c.Object->GetTransform().SetPosition({0, 1, -2});
        rt.Step(3);
    }
    /// A new player's character, once the zones are watched, in the first zone.
    Character InFirstZone() {
        Character c = MakeCharacter();
        rt.Step(3);
        Enter(c, 1);
        return c;
    }
    void SeeAllEnemies(const Character& c) { c.Targeting->VisibleTargets = {Enemy(1), Enemy(2), Enemy(3)}; }
    float TimeScale() { return rt.GetTime().TimeScale(); }
};

} // namespace UITest
