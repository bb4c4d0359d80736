#include "platform/animation/Rig.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/RigBuilder.h"

#include <algorithm>

namespace Platform::Animation {

void Rig::Collect() {
    std::vector<RigConstraint*> found;
    Object().GetComponentsInChildren(found, true);
    _constraints.clear();
    for (RigConstraint* c : found)
        _constraints.emplace_back(c);
}

void Rig::Evaluate() {
    const float rigWeight = std::clamp(Weight, 0.0f, 1.0f);
    if (rigWeight <= 0.0f || !IsActive()) return;
    for (auto& ref : _constraints) {
        RigConstraint* c = ref.Get();
        if (!c || !c->IsActive()) continue;
        float w = rigWeight * std::clamp(c->Weight, 0.0f, 1.0f);
        if (w > 0.0f && c->ConstrainedObject) c->Solve(w);
    }
}

// ---------------------------------------------------------------------------------------------

void RigBuilder::AddLayer(Rig& rig, bool active) {
    Layers.push_back({Ref<Rig>(rig), active});
}

void RigBuilder::Build() {
    Animator* animator = GetComponent<Animator>();
    _animator = Ref<Animator>(animator);
    _hasAnimator = animator != nullptr;
    if (animator) animator->EnsureBound();
    _rests.clear();
    for (auto& layer : Layers) {
        Rig* rig = layer.Target.Get();
        if (!rig) continue;
        rig->Collect();
        for (auto& c : rig->Constraints()) {
            SceneObject* bone = c ? c->ConstrainedObject.Get() : nullptr;
            if (!bone || (animator && animator->Animates(bone->GetTransform()))) continue;
            bool known =
                std::any_of(_rests.begin(), _rests.end(), [&](const Rest& r) { return r.Bone == bone; });
            if (!known) _rests.push_back({Ref<SceneObject>(bone), bone->GetTransform().LocalRotation()});
        }
    }
}

bool RigBuilder::ShouldEvaluate() const {
    if (!_hasAnimator) return true;
    const Animator* animator = _animator.Get();
    return animator && animator->IsActive() && animator->PosedLastUpdate();
}

void RigBuilder::Evaluate() {
    for (auto& r : _rests)
        if (SceneObject* bone = r.Bone.Get()) bone->GetTransform().SetLocalRotation(r.Rotation);
    for (auto& layer : Layers)
        if (Rig* rig = layer.Target.Get(); rig && layer.Active) rig->Evaluate();
}

void RigBuilder::OnActivate() {
    Build();
    AnimationSystem::Of(Object().GetEngine()).Register(*this);
    _registered = true;
}

void RigBuilder::OnDeactivate() {
    if (_registered) AnimationSystem::Of(Object().GetEngine()).Unregister(*this);
    _registered = false;
}

} // namespace Platform::Animation
