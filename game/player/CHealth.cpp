#include "game/player/CHealth.h"

#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidSkeleton.h"
#include "game/player/CombatWiring.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Ketch::Components {

using namespace Platform;

void CHealth::Describe(Assets::Fields<CHealth>& f) {
    f.Field("MaxHealth", &CHealth::MaxHealth)
        .Field("ProgressBarObject", &CHealth::ProgressBarObject)
        .Field("ProgressBarImage", &CHealth::ProgressBarImage);
}

void CRagdoll::Describe(Assets::Fields<CRagdoll>& f) {
    f.Field("Anim", &CRagdoll::Anim)
        .Field("RagdollRoot", &CRagdoll::RagdollRoot)
        .Field("HeadT", &CRagdoll::HeadT)
        .Field("MainCollider", &CRagdoll::MainCollider)
        .Field("MainRB", &CRagdoll::MainRB)
        .Field("GunsDynamicCopiesRBs", &CRagdoll::GunsDynamicCopiesRBs)
        .Field("OnHitForce", &CRagdoll::OnHitForce)
        .Field("OnHitForceRadius", &CRagdoll::OnHitForceRadius)
        .Field("OnHitForceUpwardsModifier", &CRagdoll::OnHitForceUpwardsModifier)
        .Field("GunsDispatchDelay", &CRagdoll::GunsDispatchDelay)
        .Field("GunsVelocityMultiplier", &CRagdoll::GunsVelocityMultiplier)
        .Field("GunsRotationVelocity", &CRagdoll::GunsRotationVelocity)
        .Field("GunsRestDelay", &CRagdoll::GunsRestDelay)
        .Field("AllRagdollRBs", &CRagdoll::AllRagdollRBs)
        .Field("Joints", &CRagdoll::Joints);
}

void CRagdoll::SetBodiesKinematic(bool kinematic, bool clearVelocity) {
    for (auto& ref : AllRagdollRBs)
        if (Physics::RigidBody* body = ref.Get()) {
            if (clearVelocity) {
                body->SetVelocity(Vec3(0.0f));
                body->SetAngularVelocity(Vec3(0.0f));
            }
            body->SetKinematic(kinematic);
        }
    if (Animation::Ragdoll* joints = Joints.Get()) joints->SetExternallyActive(!kinematic);
}

void CRagdoll::ListAllRBs() {
    AllRagdollRBs.clear();
    SceneObject* root = RagdollRoot.Get();
    if (!root) return;
    auto isCopy = [this](const Physics::RigidBody* b) {
        return std::any_of(GunsDynamicCopiesRBs.begin(), GunsDynamicCopiesRBs.end(),
                           [b](const Ref<Physics::RigidBody>& copy) { return copy.Get() == b; });
    };
    auto walk = [&](auto& self, Transform& node) -> void {
        if (auto* body = node.Object().GetComponent<Physics::RigidBody>()) {
            if (isCopy(body)) return;
            AllRagdollRBs.emplace_back(body);
        }
        for (Transform* child : node.Children())
            self(self, *child);
    };
    walk(walk, root->GetTransform());
}

void CRagdoll::OnComponentCreation() {
    if (!MainCollider)
        if (auto* c = GetComponent<Physics::Collider>()) MainCollider = Ref<Physics::Collider>(c);
    if (!MainRB)
        if (auto* b = GetComponent<Physics::RigidBody>()) MainRB = Ref<Physics::RigidBody>(b);
    if (const auto* humanoid = HumanoidOf(Object())) {
        using S = Characters::HumanoidSkeleton;
        if (!Anim) Anim = Ref<Animation::Animator>(humanoid->Anim);
        if (!Joints && humanoid->Ragdoll) Joints = Ref<Animation::Ragdoll>(humanoid->Ragdoll);
        if (!RagdollRoot)
            if (Transform* hips = humanoid->Bone(S::kHips)) RagdollRoot = Ref<SceneObject>(hips->Object());
        if (!HeadT)
            if (Transform* head = humanoid->Bone(S::kHead)) HeadT = Ref<SceneObject>(head->Object());
        if (GunsDynamicCopiesRBs.empty())
            for (SceneObject* copy : {humanoid->RightGunCopy, humanoid->LeftGunCopy})
                if (auto* body = copy ? copy->GetComponent<Physics::RigidBody>() : nullptr)
                    GunsDynamicCopiesRBs.emplace_back(body);
    }
    if (AllRagdollRBs.empty()) ListAllRBs();
}

} // namespace Ketch::Components
