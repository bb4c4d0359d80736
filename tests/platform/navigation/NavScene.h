#pragma once
// A 20 x 20 m floor with a wall across the middle (x = 0, z from -6 to 6) under one "Level"
// root, and helpers for agents on it.

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/NavigationWorld.h"
#include "tests/platform/physics/PhysicsScene.h"

#include <stdexcept>

namespace Platform::Navigation::Testing {

inline constexpr int kGround = 3;
/// Distance across the floor: the mesh surface sits up to one cell height above the floor.
inline float Flat(const Vec3& a, const Vec3& b) {
    return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z));
}
inline constexpr int kObstacle = 12;

struct NavScene : Physics::Testing::PhysicsScene {
    NavigationWorld& nav = NavigationWorld::Of(rt.GetEngine());
    SceneObject& level = Object("Level", {0, 0, 0});
    Physics::BoxCollider& floor = Floor(kGround, &level.GetTransform());
    Physics::BoxCollider& wall = Box("Wall", {0, 1, 0}, {0.4f, 2, 12}, kObstacle, &level.GetTransform());

    NavMeshSettings Settings() const {
        NavMeshSettings s;
        s.WalkableLayers = Physics::MaskOf(kGround);
        return s;
    }
    BakeReport Bake() { return nav.Bake(level, Settings()); }
    NavAgent& Agent(const std::string& name, const Vec3& at) {
        return Object(name, at).AddComponent<NavAgent>();
    }
    /// Bakes, then sends an agent from (-5, 0, -3) up the open lane to (-5, 0, 6).
    NavAgent& Walker() {
        if (!Bake().Ok) throw std::runtime_error("bake failed");
        NavAgent& agent = Agent("Bot", {-5, 0, -3});
        if (!agent.SetDestination({-5, 0, 6})) throw std::runtime_error("no destination");
        return agent;
    }
};

} // namespace Platform::Navigation::Testing
