#pragma once
// Behaviours that hand a pooled object back on their own: PoolParticleReturner when its particle
// effect has finished, DespawnInTime a fixed time after activation. Both count game time, checked
// each frame against the time they are due, so a spawn costs no timer or routine.

#include "framework/core/MBWithLog.h"
#include "framework/modules/pool/MPool.h"
#include "platform/render/ParticleSystem.h"

namespace Loomwork::Modules::Pool {

class PoolParticleReturner : public Platform::Behaviour {
public:
    /// The delay after activation: the override, or the effect's duration plus its longest lifetime.
    float ReturnDelay() const;

    void OnCreate() override;
    void OnFirstTick() override;
    void OnActivate() override;
    void OnTick() override;

    static void Describe(Platform::Assets::Fields<PoolParticleReturner>& f);

private:
    friend struct PoolReturnerSettings; // tests and content set the authored fields through it
    Platform::Ref<Platform::Render::ParticleSystem> _particleSystem;
    bool _overrideReturnTime = false;
    float _returnTime = 0.0f;
    Platform::Ref<MPool> _mPool;
    double _returnAt = 0.0; // game time
};

class DespawnInTime : public Core::MBWithLog {
public:
    void OnActivate() override;
    void OnTick() override;

    static void Describe(Platform::Assets::Fields<DespawnInTime>& f);

private:
    friend struct PoolReturnerSettings;
    float _despawnTime = 2.0f;
    double _despawnAt = 0.0; // game time
};

} // namespace Loomwork::Modules::Pool
