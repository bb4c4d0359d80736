#include "game/opponents/ESRoundProgress.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <limits>

namespace Ketch::Systems {

using namespace Platform;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

float ESRoundProgress::RouteProgress(const std::vector<Vec3>& corners, const Vec3& at) {
    float total = 0.0f, along = 0.0f, best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vec3 a = corners[i - 1], ab = corners[i] - a;
        const float len = glm::length(ab);
        const float s = len > 0.0f ? std::clamp(glm::dot(at - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
        const Vec3 d = a + ab * s - at;
        if (const float dist = glm::dot(d, d); dist < best) {
            best = dist;
            along = total + s * len;
        }
        total += len;
    }
    return total > 0.0f ? std::clamp(along / total, 0.0f, 1.0f) : 0.0f;
}

Tasks::Task<> ESRoundProgress::OnSystemEnable() {
    _game = co_await Managers::ResolveAsync<AppManagers::MGame>();
    _world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
}

void ESRoundProgress::OnEntityRegistered(Entity& entity) {
    if (auto* zone = entity.EComponent<Components::CFinishZone>()) {
        _zone = Ref<Components::CFinishZone>(*zone);
        _planned = false;
    }
}

bool ESRoundProgress::PlanRoute() {
    const Components::CFinishZone* zone = _zone.Get();
    const AppManagers::LevelData* level = _world ? _world->CurrentLevel.Value() : nullptr;
    const SceneObject* spawn = level ? level->PlayerSpawnPoint.Get() : nullptr;
    if (!zone || !spawn) return false;
    Vec3 goal = zone->GetTransform().Position();
    if (const auto* collider = zone->ZoneCollider.Get()) goal = collider->GetTransform().Position();
    const Vec3 from = spawn->GetTransform().Position();
    Navigation::NavPath path;
    if (Navigation::NavigationWorld::Of(Engine::Current()).CalculatePath(from, goal, path) &&
        path.Corners.size() >= 2)
        _route = path.Corners;
    else
        _route = {from, goal};
    return true;
}

void ESRoundProgress::OnSystemUpdate() {
    if (!_game || !_zone) return;
    if (!_planned) _planned = PlanRoute();
    const Components::CPlayer* player = _world->Player.Value();
    if (!_planned || !player) return;
    _game->RoundProgress.SetValue(RouteProgress(_route, player->GetTransform().Position()));
}

} // namespace Ketch::Systems
