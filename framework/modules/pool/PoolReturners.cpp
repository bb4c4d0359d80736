#include "framework/modules/pool/PoolReturners.h"

#include "framework/core/managers/Managers.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <limits>

namespace Loomwork::Modules::Pool {

using namespace Platform;

void PoolParticleReturner::Describe(Assets::Fields<PoolParticleReturner>& f) {
    f.Field("_particleSystem", &PoolParticleReturner::_particleSystem)
        .Field("_overrideReturnTime", &PoolParticleReturner::_overrideReturnTime)
        .Field("_returnTime", &PoolParticleReturner::_returnTime);
}

float PoolParticleReturner::ReturnDelay() const {
    if (_overrideReturnTime) return _returnTime;
    const auto* ps = _particleSystem.Get();
    return ps ? ps->Duration + ps->StartLifetime.Max : 0.0f;
}

void PoolParticleReturner::OnCreate() {
    if (!_particleSystem)
        _particleSystem = Ref<Render::ParticleSystem>(GetComponent<Render::ParticleSystem>());
}

void PoolParticleReturner::OnFirstTick() {
    if (!_mPool) _mPool = Ref<MPool>(Core::ManagersCore::Managers::Resolve<MPool>());
}

void PoolParticleReturner::OnActivate() {
    _returnAt = GameTime().TotalTime() + double(ReturnDelay());
}

void PoolParticleReturner::OnTick() {
    if (GameTime().TotalTime() + 1e-6 < _returnAt) return;
    _returnAt = std::numeric_limits<double>::infinity(); // once per activation
    MPool* pool = _mPool ? _mPool.Get() : Core::ManagersCore::Managers::Resolve<MPool>();
    if (pool) pool->Despawn(Object());
}

void DespawnInTime::Describe(Assets::Fields<DespawnInTime>& f) {
    f.Field("_despawnTime", &DespawnInTime::_despawnTime);
}

void DespawnInTime::OnActivate() {
    _despawnAt = GameTime().TotalTime() + double(_despawnTime);
}

void DespawnInTime::OnTick() {
    if (GameTime().TotalTime() + 1e-6 < _despawnAt) return;
    _despawnAt = std::numeric_limits<double>::infinity(); // once per activation
    if (auto* pool = Core::ManagersCore::Managers::Resolve<MPool>()) pool->Despawn(Object());
}

} // namespace Loomwork::Modules::Pool
