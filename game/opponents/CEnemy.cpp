#include "game/opponents/CEnemy.h"

#include "framework/core/ecs/Entity.h"
#include "game/player/CHealth.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Components {

void CEnemy::OnComponentCreation() {
    // The ragdoll root is built in code, so content cannot give it the distance that the ragdoll
    // switching reads; the enemy gives it one.
    auto* ragdoll = GetComponent<CRagdoll>();
    Platform::SceneObject* root = ragdoll ? ragdoll->RagdollRoot.Get() : nullptr;
    if (!root || root->GetComponent<CDistanceToPlayer>()) return;
    auto* entity = root->GetComponent<Loomwork::Core::ECS::Entity>();
    if (!entity) entity = &root->AddComponent<Loomwork::Core::ECS::Entity>();
    entity->AddEComponent<CDistanceToPlayer>();
}

} // namespace Ketch::Components
