#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/animation/RigBuilder.h"

#include <algorithm>

namespace Platform::Animation {

AnimationSystem::AnimationSystem(Engine& engine) : _engine(engine) {
    _engine.AddSystem(this, kSystemOrder);
}

AnimationSystem::~AnimationSystem() {
    _engine.RemoveSystem(this);
}

void AnimationSystem::Register(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) != _animators.end()) return;
    _animators.push_back(&animator);
    animator.SetPosePhase(_registrations++); // animators posed every few frames take turns
}

void AnimationSystem::Unregister(Animator& animator) {
    std::erase(_animators, &animator);
}

void AnimationSystem::Register(RigBuilder& builder) {
    if (std::find(_builders.begin(), _builders.end(), &builder) == _builders.end())
        _builders.push_back(&builder);
}

void AnimationSystem::Unregister(RigBuilder& builder) {
    std::erase(_builders, &builder);
}

void AnimationSystem::OnAnimate() {
    Animate(_engine.GetTime().DeltaTime());
}

void AnimationSystem::Animate(float dt) {
    for (size_t i = 0; i < _animators.size(); ++i)
        _animators[i]->Update(dt);
    for (size_t i = 0; i < _builders.size(); ++i)
        if (_builders[i]->ShouldEvaluate()) _builders[i]->Evaluate();
}

} // namespace Platform::Animation
