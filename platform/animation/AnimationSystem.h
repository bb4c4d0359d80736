#pragma once
// The engine's animation step (step 4 of the frame): advances every active animator on game time,
// then evaluates the rig builders over the fresh pose, so late-tick code sees the final pose and may
// still override it. One per engine: a service made on first use, and a system.

#include "platform/core/Engine.h"

#include <cstdint>
#include <vector>

namespace Platform::Animation {

class Animator;
class RigBuilder;

class AnimationSystem final : public EngineSystem {
public:
    /// After the physics world, whose blended poses are written at the animation step too.
    static constexpr int kSystemOrder = 300000;
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    static AnimationSystem& Of(Engine& engine) { return engine.Get<AnimationSystem>(); }

    /// Active animators and rig builders register themselves (in activation order).
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(RigBuilder& builder);
    void Unregister(RigBuilder& builder);
    size_t AnimatorCount() const { return _animators.size(); }
    size_t RigBuilderCount() const { return _builders.size(); }

    void OnAnimate() override;
    /// Runs the animation step with an explicit time step (benchmarks, tools).
    void Animate(float dt);

private:
    Engine& _engine;
    std::vector<Animator*> _animators;
    std::vector<RigBuilder*> _builders;
    uint32_t _registrations = 0;
};

} // namespace Platform::Animation
