#include "framework/modules/pool/PoolReturners.h"

#include "framework/core/CorCol.h"
#include "framework/core/managers/Managers.h"
#include "platform/core/SceneObject.h"
#include "platform/rx/FrameStreams.h"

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
    Ref<PoolParticleReturner> self(this);
    _return = Tasks::StartRoutine(*this, Core::CorCol::DelayAction(ReturnDelay(), [self] {
        auto* me = self.Get();
        if (!me) return;
        MPool* pool = me->_mPool ? me->_mPool.Get() : Core::ManagersCore::Managers::Resolve<MPool>();
        if (pool) pool->Despawn(me->Object());
    }));
}

void DespawnInTime::Describe(Assets::Fields<DespawnInTime>& f) {
    f.Field("_despawnTime", &DespawnInTime::_despawnTime);
}

void DespawnInTime::OnActivate() {
    _timerDisposable.Clear();
    Ref<DespawnInTime> self(this);
    Rx::Timer(_despawnTime, Clock::Scaled)
        .Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            if (auto* pool = Core::ManagersCore::Managers::Resolve<MPool>()) pool->Despawn(me->Object());
        })
        .AddTo(_timerDisposable);
}

void DespawnInTime::OnDeactivate() {
    _timerDisposable.Clear();
}

} // namespace Loomwork::Modules::Pool
