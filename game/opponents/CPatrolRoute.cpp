#include "game/opponents/CPatrolRoute.h"

#include "game/opponents/CBot.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Opponents {

void CPatrolRoute::OnCreate() {
    auto* bot = Bot ? Bot->GetComponent<Components::CBot>() : nullptr;
    if (!bot) {
        LogError("patrol route '" + Object().Name() + "' names no bot");
        return;
    }
    std::vector<Platform::Ref<Platform::SceneObject>> markers;
    for (Platform::Transform* child : GetTransform().Children())
        markers.emplace_back(child->Object());
    bot->SetPatrolRoute(std::move(markers));
}

} // namespace Ketch::Opponents
