#include "framework/modules/pool/MPool.h"

#include "platform/core/SceneObject.h"
#include "platform/tasks/Awaitables.h"

namespace Loomwork::Modules::Pool {

using namespace Platform;

void MPool::Describe(Assets::Fields<MPool>& f) {
    f.Field("_pool", &MPool::_pool).Field("_fxsToPrePlay", &MPool::_fxsToPrePlay);
}

Tasks::Task<> MPool::ManagerInitialization() {
    if (!_pool) {
        LogError("Hatchery not stated!");
        LogError("Initialization failed!");
        AbortRegistration();
        co_return;
    }
    co_await Tasks::NextFrame();
    std::vector<Ref<SceneObject>> played;
    for (auto& fx : _fxsToPrePlay)
        if (fx) played.emplace_back(&Spawn(*fx, Vec3(1000.0f), kIdentityRotation).Object());
    co_await Tasks::NextFrame();
    for (auto& instance : played)
        if (auto* o = instance.Get()) Despawn(*o);
}

Transform& MPool::Spawn(const PoolTemplate& source) {
    return _pool->Spawn(source);
}

Transform& MPool::Spawn(const PoolTemplate& source, Transform* parent) {
    return _pool->Spawn(source, Platform::Pool::Placement{std::nullopt, std::nullopt, parent});
}

Transform& MPool::Spawn(const PoolTemplate& source, const Vec3& position, const Quat& rotation) {
    return _pool->Spawn(source, position, rotation);
}

Transform& MPool::Spawn(const PoolTemplate& source, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return _pool->Spawn(source, position, rotation, parent);
}

Transform& MPool::Spawn(const PoolTemplate& source, Transform* parent, const Vec3& localPosition,
                        const Quat& localRotation) {
    Transform& t = Spawn(source);
    t.SetParent(parent, true);
    t.SetLocalPosition(localPosition);
    t.SetLocalRotation(localRotation);
    return t;
}

void MPool::Despawn(SceneObject& instance) {
    if (auto* pool = _pool.Get()) pool->Despawn(instance);
}

} // namespace Loomwork::Modules::Pool
