#pragma once
// Taps during a shot jump's shooting stage: each casts a ray from the main camera into the frozen
// scene and the hit becomes a mark (up to MaxShots). With ShotOnJumpEnd the gameplay window shows a
// ring where the tap was and the character fires a fast bullet at every mark, one each
// ShotsInterval (game s), once the stage ends; otherwise each mark is fired at once. Marks on
// enemies' heads count as headshots, and a caption celebrates them after the stage.
//
// Traces {"type":"mark","enemy":NAME|null,"head":BOOL} for every tap that uses a mark.

#include "framework/core/ecs/OnEntitySystem.h"
#include "framework/core/ecs/System.h"
#include "game/jump/JumpSounds.h"
#include "game/opponents/CEnemy.h"
#include "game/player/CBulletShooter.h"
#include "game/player/CPlayerShotJump.h"
#include "platform/physics/PhysicsSettings.h"

#include <string>
#include <vector>

namespace Ketch::AppManagers {
class MCamera;
}
namespace Ketch::Configs {
class CoreConfig;
}
namespace Ketch::UI {
class UIWGameplay;
class UIPWriting;
} // namespace Ketch::UI

namespace Ketch::Systems {

class ESPlayerShotJumpShooting
    : public Loomwork::Core::ECS::System<ESPlayerShotJumpShooting, Loomwork::Core::ECS::OnEntitySystem,
                                         Loomwork::Core::ECS::OnEntitiesWithComponents<
                                             Components::CBulletShooter, Components::CPlayerShotJump>> {
public:
    /// The caption for `headshots` enemies marked on the head: none for 0, the text for 1, the
    /// text, a line break, "X" and the count from 2 on.
    static std::string HeadshotCaption(const std::string& text, int headshots);

    static void Describe(Platform::Assets::Fields<ESPlayerShotJumpShooting>& f);

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnSystemDisable() override {}
    void OnSystemUpdate() override;
    void OnEntityRegistered(Loomwork::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Loomwork::Core::ECS::Entity& entity) override;

private:
    friend struct ShotJumpSettings; // tests set the editor values through it
    /// Per registration: the marks of the current stage and what is left to fire.
    struct Marker {
        bool Registered = false;
        Platform::Ref<Components::CPlayerShotJump> Jump;
        Platform::Ref<Components::CBulletShooter> Shooter;
        bool InStage = false;
        std::vector<Platform::Vec3> Queue; // marks of the stage, in tap order
        size_t Fired = 0;                  // of Queue, while firing
        std::vector<Platform::Ref<Components::CEnemy>> Marked, Headshots;
        bool Firing = false;
        float NextShotIn = 0.0f; // game s
        float CaptionIn = -1.0f; // game s; below 0: no caption pending
    };

    Marker* Find(uint32_t id);
    void OnStage(Marker& m, bool active);
    void OnSystemUpdateOne(Marker& m, float dt);
    void OnTap(Marker& m, Platform::Vec2 screen);
    void ShowCaption(const Marker& m);

    float _headshotWritingDelay = 0.3f; // game s after the stage
    std::string _headshotText;
    Platform::Physics::LayerMask _headLMask = 0;
    AppManagers::MCamera* _camera = nullptr;
    UI::UIWGameplay* _uiwGameplay = nullptr;
    UI::UIPWriting* _uipWriting = nullptr;
    const Configs::CoreConfig* _config = nullptr;
    std::vector<Marker> _markers; // by entity id
    Platform::Rx::DisposableBag _inputBindings;
    JumpSounds _sounds;
};

} // namespace Ketch::Systems
