#include "game/jump/ESJumpActivation.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MConfig.h"
#include "game/app/MWorld.h"
#include "game/player/CPlayer.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CJumpActivation;
using Components::CPlayerShotJump;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

bool ESJumpActivation::Fires(const CJumpActivation& zone, const Physics::TriggerContact& contact,
                             const CPlayerShotJump* playerJump) {
    if (std::any_of(zone.CombineWith.begin(), zone.CombineWith.end(),
                    [](const Ref<CJumpActivation>& sibling) { return sibling && sibling->Activated; }))
        return false;
    if (!zone.ConnectedEnemies.empty() &&
        std::none_of(zone.ConnectedEnemies.begin(), zone.ConnectedEnemies.end(),
                     [](const Ref<Components::CEnemy>& enemy) { return enemy && !enemy->IsDead; }))
        return false;
    if (!contact.Other || contact.OtherIsTrigger) return false;
    if (!contact.Other->GetComponent<Components::CPlayer>()) return false;
    return playerJump != nullptr;
}

Tasks::Task<> ESJumpActivation::OnSystemEnable() {
    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    _config = config ? config->Core() : nullptr;
    auto* world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    _worldBindings.Clear();
    if (!world) co_return;
    world->Player
        .Subscribe([this](Components::CPlayer* player) {
            _playerCJump = Ref<CPlayerShotJump>(player ? player->GetComponent<CPlayerShotJump>() : nullptr);
        })
        .AddTo(_worldBindings);
}

void ESJumpActivation::OnEntityRegistered(Entity& entity) {
    auto* zone = entity.EComponent<CJumpActivation>();
    if (!zone) return;
    if (!_config || _config->ManualJump) return; // zones are inert while the player jumps by hand
    Physics::Collider* collider = zone->ZoneCollider.Get();
    if (!collider) {
        ELogError("the jump zone has no collider; it can never fire", *zone);
        return;
    }
    Ref<CJumpActivation> ref(zone);
    AddToEntityDisposable(entity, collider->TriggerEntered()
                                      .First([this, ref](const Physics::TriggerContact& contact) {
                                          return ref && Fires(*ref, contact, _playerCJump.Get());
                                      })
                                      .Subscribe([this, ref](const Physics::TriggerContact&) {
                                          CJumpActivation* z = ref.Get();
                                          CPlayerShotJump* jump = _playerCJump.Get();
                                          if (!z || !jump) return;
                                          z->Activated = true;
                                          jump->ActivateShotJump.OnNext(z->JumpDirection);
                                      }));
}

} // namespace Ketch::Systems
