#pragma once
// Fronts one object pool: short-lived objects (bullets, hit effects, flying money) are taken from
// it and returned instead of being created and destroyed. Every Spawn returns the instance's
// transform, active; Despawn parks it under the pool's own transform and deactivates it.

#include "framework/core/managers/Manager.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/pool/ObjectPool.h"

#include <vector>

namespace Loomwork::Modules::Pool {

using Platform::Quat;
using Platform::Transform;
using Platform::Vec3;
using Platform::Pool::PoolTemplate;

class MPool : public Core::ManagersCore::Manager<MPool> {
public:
    Transform& Spawn(const PoolTemplate& source);
    Transform& Spawn(const PoolTemplate& source, Transform* parent);
    Transform& Spawn(const PoolTemplate& source, const Vec3& position, const Quat& rotation);
    Transform& Spawn(const PoolTemplate& source, const Vec3& position, const Quat& rotation,
                     Transform* parent);
    /// Spawned as by the first form, then put under `parent` with the local pose, in this order.
    Transform& Spawn(const PoolTemplate& source, Transform* parent, const Vec3& localPosition,
                     const Quat& localRotation);

    void Despawn(Platform::Behaviour& component) { Despawn(component.Object()); }
    void Despawn(Platform::SceneObject& instance);

    Platform::Pool::ObjectPool* Pool() const { return _pool.Get(); }

    static void Describe(Platform::Assets::Fields<MPool>& f);

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    friend struct MPoolSettings;
    Platform::Ref<Platform::Pool::ObjectPool> _pool;
    std::vector<Platform::Assets::TemplateRef<>> _fxsToPrePlay;
};

} // namespace Loomwork::Modules::Pool
