#pragma once
// Object pools: reusable instances of templates. Spawn takes an inactive instance (or makes a new
// one), places it and activates it; Despawn deactivates it and parks it under the pool. Instances
// remember their pool and template through a small PooledInstance behaviour on their root.

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform::Pool {

/// What a pool can make instances of (object templates from content implement this).
class PoolTemplate {
public:
    virtual ~PoolTemplate() = default;
    virtual const std::string& TemplateName() const = 0;
    /// Creates a new instance under `parent`. The pool calls it inside a build scope and switches the
    /// instance off before any handler runs.
    virtual SceneObject& Instantiate(Engine& engine, Transform* parent) const = 0;
};

class ObjectPool;

/// Marks a pooled instance; added by the pool.
class PooledInstance final : public Behaviour {
public:
    const PoolTemplate* Source = nullptr;
    Ref<ObjectPool> Owner;
    bool InPool = false;
};

/// Where a spawned instance goes.
struct Placement {
    std::optional<Vec3> Position; // world
    std::optional<Quat> Rotation; // world
    Transform* Parent = nullptr;  // null: the active scene's root
};

class ObjectPool : public Behaviour {
public:
    /// Takes an instance of `source`, places it and activates it.
    Transform& Spawn(const PoolTemplate& source, const Placement& placement);
    Transform& Spawn(const PoolTemplate& source) { return Spawn(source, Placement{}); }
    Transform& Spawn(const PoolTemplate& source, const Vec3& position, const Quat& rotation,
                     Transform* parent = nullptr) {
        return Spawn(source, Placement{position, rotation, parent});
    }
    /// Deactivates the instance and parks it under the pool. An object the pool did not make is
    /// destroyed with a warning.
    void Despawn(SceneObject& instance);
    /// Makes `count` inactive instances ahead of time.
    void Prewarm(const PoolTemplate& source, int count);

    size_t InactiveCount(const PoolTemplate& source) const;
    size_t TotalCreated() const { return _created; }

    void OnDestroy() override;

private:
    SceneObject& Create(const PoolTemplate& source);
    std::unordered_map<const PoolTemplate*, std::vector<Ref<SceneObject>>> _free;
    size_t _created = 0;
};

} // namespace Platform::Pool
