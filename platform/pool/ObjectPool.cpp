#include "platform/pool/ObjectPool.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Platform::Pool {

SceneObject& ObjectPool::Create(const PoolTemplate& source) {
    Engine& engine = Object().GetEngine();
    // Made inside a build scope and switched off before it closes, so a new instance runs no
    // handlers until it is spawned.
    Engine::BuildScope build(engine);
    SceneObject& instance = source.Instantiate(engine, &GetTransform());
    instance.SetActive(false);
    auto* marker = instance.GetComponent<PooledInstance>();
    if (!marker) marker = &instance.AddComponent<PooledInstance>();
    marker->Source = &source;
    marker->Owner = Ref<ObjectPool>(this);
    ++_created;
    return instance;
}

Transform& ObjectPool::Spawn(const PoolTemplate& source, const Placement& placement) {
    SceneObject* instance = nullptr;
    auto& free = _free[&source];
    while (!free.empty() && !instance) {
        instance = free.back().Get();
        free.pop_back();
    }
    if (!instance) {
        // A frame that makes an instance allocates anyway: room for its return is made with it.
        free.reserve(free.capacity() + 1);
        instance = &Create(source);
    }
    auto* marker = instance->GetComponent<PooledInstance>();
    marker->InPool = false;
    Transform& t = instance->GetTransform();
    t.SetParent(placement.Parent, false);
    if (placement.Position) t.SetPosition(*placement.Position);
    if (placement.Rotation) t.SetRotation(*placement.Rotation);
    instance->SetActive(true);
    return t;
}

void ObjectPool::Despawn(SceneObject& instance) {
    if (!instance.IsAlive()) return;
    auto* marker = instance.GetComponent<PooledInstance>();
    if (!marker || marker->Owner.Get() != this) {
        Log::Warning("Despawn of '" + instance.Name() + "', which this pool did not make; destroying it",
                     this);
        instance.GetEngine().Destroy(instance);
        return;
    }
    if (marker->InPool) return;
    marker->InPool = true;
    instance.GetTransform().SetParent(&GetTransform(), false);
    instance.SetActive(false);
    _free[marker->Source].push_back(Ref<SceneObject>(instance));
}

void ObjectPool::Prewarm(const PoolTemplate& source, int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject& instance = Create(source);
        instance.GetComponent<PooledInstance>()->InPool = true;
        _free[&source].push_back(Ref<SceneObject>(instance));
    }
}

size_t ObjectPool::InactiveCount(const PoolTemplate& source) const {
    auto it = _free.find(&source);
    if (it == _free.end()) return 0;
    size_t n = 0;
    for (auto& r : it->second)
        if (r) ++n;
    return n;
}

void ObjectPool::OnDestroy() {
    _free.clear();
}

} // namespace Platform::Pool
