#pragma once
// Behaviours that hand a pooled object back on their own: PoolParticleReturner when its particle
// effect has finished, DespawnInTime a fixed time after activation. Both count game time.

#include "framework/core/MBWithLog.h"
#include "framework/modules/pool/MPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Routine.h"

namespace Loomwork::Modules::Pool {

class PoolParticleReturner : public Platform::Behaviour {
public:
    /// The delay after activation: the override, or the effect's duration plus its longest lifetime.
    float ReturnDelay() const;

    void OnCreate() override;
    void OnFirstTick() override;
    void OnActivate() override;

    static void Describe(Platform::Assets::Fields<PoolParticleReturner>& f);

private:
    friend struct PoolReturnerSettings; // tests and content set the authored fields through it
    Platform::Ref<Platform::Render::ParticleSystem> _particleSystem;
    bool _overrideReturnTime = false;
    float _returnTime = 0.0f;
    Platform::Ref<MPool> _mPool;
    Platform::Tasks::RoutineHandle _return;
};

class DespawnInTime : public Core::MBWithLog {
public:
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(Platform::Assets::Fields<DespawnInTime>& f);

private:
    friend struct PoolReturnerSettings;
    float _despawnTime = 2.0f;
    Platform::Rx::DisposableBag _timerDisposable;
};

} // namespace Loomwork::Modules::Pool
