#pragma once
// A headless engine with a physics world and helpers to place colliders and bodies.

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/TestRuntime.h"

#include <cstdlib>
#include <string>

namespace Platform::Physics::Testing {

inline std::string ProjectFile(const char* relative) { return std::string(KETCH_SOURCE_DIR) + "/" + relative; }

struct PhysicsScene {
    Platform::Testing::TestRuntime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt.GetEngine());

    SceneObject& Object(const std::string& name, const Vec3& position, Transform* parent = nullptr) {
        SceneObject& o = rt.Create(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                     Transform* parent = nullptr) {
        SceneObject& o = Object(name, position, parent);
        o.SetLayer(layer);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    /// A 20 x 1 x 20 static floor whose top is at y = 0.
    BoxCollider& Floor(int layer = 0, Transform* parent = nullptr) {
        return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, layer, parent);
    }
    RigidBody& BoxBody(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1)) {
        return Box(name, position, size).Object().AddComponent<RigidBody>();
    }
    /// A box body without gravity.
    RigidBody& FloatingBody(const std::string& name, const Vec3& position, const Vec3& velocity = Vec3(0),
                            Interpolation interpolation = Interpolation::None) {
        RigidBody& b = BoxBody(name, position);
        b.SetUseGravity(false);
        b.SetInterpolation(interpolation);
        b.SetVelocity(velocity);
        return b;
    }
    Vec3 PositionOf(const Behaviour& b) const { return b.GetTransform().Position(); }
};

} // namespace Platform::Physics::Testing
