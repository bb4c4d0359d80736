#include "game/player/ESHealth.h"

#include "game/player/CBulletShooter.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerIndicators.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CPlayerView.h"
#include "game/player/CTarget.h"
#include "game/player/CombatEvents.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/render/BlobShadow.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CBulletHitTarget;
using Components::CHealth;
using Components::CPlayer;
using Components::CRagdoll;
using Loomwork::Core::ECS::Entity;

// ---------------------------------------------------------------------------------------------
// Hits and health

void ESBulletsHit::OnEntityRegistered(Entity& entity) {
    auto* target = entity.EComponent<CBulletHitTarget>();
    auto* health = entity.EComponent<CHealth>();
    if (!target || !health) return;
    Ref<CHealth> h(health);
    AddToEntityDisposable(entity, target->Hit.Subscribe([h](const Components::BulletHitData& hit) {
        if (h) h->DealDamage.OnNext(hit.Damage);
    }));
}

void ESHealth::OnEntityRegistered(Entity& entity) {
    auto* health = entity.EComponent<CHealth>();
    if (!health) return;
    Ref<CHealth> h(health);
    const bool player = entity.Object().GetComponent<CPlayer>() != nullptr;
    AddToEntityDisposable(entity, health->DealDamage.Subscribe([h, player](float damage) {
        CHealth* c = h.Get();
        if (!c || c->Invulnerable.Value()) return;
        if (player) Components::CombatEvents::PlayerDamaged().OnNext();
        const float current = c->CurrentHealthAmount.Value();
        const float after = damage >= current ? 0.0f : current - damage;
        if (current > 0.0f && Trace::IsOpen()) // a bullet still in flight may strike the body
            Trace::Write(
                {{"type", "hit"}, {"target", c->Object().Name()}, {"damage", damage}, {"health", after}});
        c->CurrentHealthAmount.SetValue(after);
        if (damage >= current) c->Died.OnNext(); // every lethal order; only the first one kills
    }));
    AddToEntityDisposable(entity, health->DoHeal.Subscribe([h](float heal) {
        if (CHealth* c = h.Get())
            c->CurrentHealthAmount.SetValue(std::min(c->MaxHealth, c->CurrentHealthAmount.Value() + heal));
    }));
}

void ESHealthBar::OnEntityRegistered(Entity& entity) {
    auto* health = entity.EComponent<CHealth>();
    if (!health || !health->ProgressBarImage || !health->ProgressBarObject) return;
    Ref<CHealth> h(health);
    AddToEntityDisposable(entity, health->CurrentHealthAmount.Subscribe([h](float value) {
        CHealth* c = h.Get();
        UI::Image* fill = c ? c->ProgressBarImage.Get() : nullptr;
        SceneObject* bar = c ? c->ProgressBarObject.Get() : nullptr;
        if (!fill || !bar) return;
        const bool hidden = value >= c->MaxHealth || value <= 0.0f;
        fill->FillAmount = hidden ? 1.0f : value / c->MaxHealth;
        bar->SetActive(!hidden);
    }));
}

// ---------------------------------------------------------------------------------------------
// Death

void ESDeath::OnEntityRegistered(Entity& entity) {
    auto* health = entity.EComponent<CHealth>();
    if (!health) return;
    health->Death = CHealth::DeathStep::None;
    Ref<Entity> e(entity);
    AddToEntityDisposable(entity, health->Died.AsObservable().First().Subscribe([this, e] {
        if (Entity* en = e.Get()) Die(*en);
    }));
}

void ESDeath::OnEntityUnregistered(Entity& entity) {
    // A sequence cut short (the level went away) must not leave the game in slow motion.
    if (&entity == _slowedBy) EndSlowMotion();
}

void ESDeath::EndSlowMotion() {
    _slowedBy = nullptr;
    GameTime().SetTimeScale(1.0f);
}

void ESDeath::Die(Entity& entity) {
    auto* player = entity.Object().GetComponent<CPlayer>();
    if (Trace::IsOpen())
        Trace::Write({{"type", "died"}, {"name", entity.Object().Name()}, {"player", player != nullptr}});
    if (player) {
        if (auto* indicators = entity.EComponent<Components::CPlayerIndicators>())
            indicators->HideMI.OnNext();
        player->NotFollowable = true;
    }
    auto disable = [&entity]<class C>(C*) {
        if (C* c = entity.EComponent<C>()) c->Disable();
    };
    disable(static_cast<Components::CTarget*>(nullptr));
    disable(static_cast<Components::CTargeting*>(nullptr));
    disable(static_cast<Components::CBulletShooter*>(nullptr));
    disable(static_cast<Components::CPlayerView*>(nullptr));
    disable(static_cast<Components::CPlayerShotJump*>(nullptr));
    disable(static_cast<Components::CPlayerMovement*>(nullptr));
    if (auto* ragdoll = entity.EComponent<CRagdoll>()) ragdoll->ActiveRagdoll.SetValue(true);
    // The killing bullet writes its velocity just after the hit: the impulse waits a frame for it.
    if (auto* health = entity.EComponent<CHealth>()) {
        health->Death = CHealth::DeathStep::Impulse;
        health->DeathFrame = GameTime().FrameCount();
    }
}

void ESDeath::OnSystemUpdate() {
    Time& time = GameTime();
    bool lost = false;
    for (Entity* entity : AffectedEntities()) {
        auto* health = entity->EComponent<CHealth>();
        if (!health) continue;
        if (health->Death == CHealth::DeathStep::Impulse && time.FrameCount() != health->DeathFrame) {
            const bool isPlayer = entity->Object().GetComponent<CPlayer>() != nullptr;
            if (auto* hitTarget = entity->EComponent<CBulletHitTarget>()) {
                if (auto* ragdoll = entity->EComponent<CRagdoll>())
                    ragdoll->AddHitForce.OnNext(hitTarget->LastHitDirection);
                if (isPlayer) {
                    time.SetTimeScale(kSlowMotionScale);
                    _slowedBy = entity;
                }
            }
            health->Death = isPlayer ? CHealth::DeathStep::Lose : CHealth::DeathStep::Done;
            health->LoseAt = time.TotalTime() + double(kLoseDelay);
        } else if (health->Death == CHealth::DeathStep::Lose && time.TotalTime() + 1e-6 >= health->LoseAt) {
            health->Death = CHealth::DeathStep::Done;
            lost = true;
        }
    }
    // After the loop: the loss may unload the level and with it the entities walked above.
    if (lost) {
        _slowedBy = nullptr;
        time.SetTimeScale(1.0f);
        Components::CombatEvents::PlayerLost().OnNext();
    }
}

// ---------------------------------------------------------------------------------------------
// Ragdoll

namespace {
Vec3 RandomDirection() {
    for (int i = 0; i < 16; ++i) {
        const Vec3 v(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        const float l = glm::length(v);
        if (l > 1e-3f && l <= 1.0f) return v / l;
    }
    return kUp;
}
} // namespace

void ESRagdoll::OnEntityRegistered(Entity& entity) {
    auto* ragdoll = entity.EComponent<CRagdoll>();
    if (!ragdoll) return;
    Ref<CRagdoll> r(ragdoll);
    AddToEntityDisposable(entity, ragdoll->ActiveRagdoll.Subscribe([r](bool active) {
        CRagdoll* c = r.Get();
        if (!c) return;
        if (auto* anim = c->Anim.Get()) anim->SetEnabled(!active);
        c->SetBodiesKinematic(!active, true);
        if (!active) return;
        if (auto* body = c->MainRB.Get()) {
            body->SetVelocity(Vec3(0.0f));
            body->SetKinematic(true);
        }
        if (auto* collider = c->MainCollider.Get()) collider->SetTrigger(true);
        // The soft shadow goes with the body that flies, not with the spot where it stood.
        auto* rootShadow = c->GetComponent<Render::BlobShadow>();
        auto* bodyShadow = c->RagdollRoot ? c->RagdollRoot->GetComponent<Render::BlobShadow>() : nullptr;
        if (rootShadow && bodyShadow) {
            rootShadow->SetEnabled(false);
            bodyShadow->SetEnabled(true);
        }
        // The far-away freezing of dead bodies binds here once enemies have a distance optimisation.
    }));
    AddToEntityDisposable(entity, ragdoll->AddHitForce.Subscribe([r](const Vec3& v) {
        CRagdoll* c = r.Get();
        if (!c || !c->ActiveRagdoll.Value()) return;
        const float l = glm::length(v);
        const Vec3 centre = c->GetTransform().Position() - (l > 1e-6f ? v / l : Vec3(0.0f));
        for (auto& ref : c->AllRagdollRBs)
            if (Physics::RigidBody* body = ref.Get())
                body->AddExplosionForce(c->OnHitForce, centre, c->OnHitForceRadius,
                                        c->OnHitForceUpwardsModifier, Physics::ForceMode::Impulse);
    }));
    AddToEntityDisposable(entity, ragdoll->AddHitForce.AsObservable()
                                      .First([r](const Vec3&) { return r && r->ActiveRagdoll.Value(); })
                                      .Subscribe([r](const Vec3&) {
                                          if (CRagdoll* c = r.Get()) {
                                              c->Guns = CRagdoll::GunsStep::Dispatch;
                                              c->GunsDueAt =
                                                  GameTime().TotalTime() + double(c->GunsDispatchDelay);
                                          }
                                      }));
    // The loose guns left the hierarchy, so they go with the registration.
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([guns = ragdoll->GunsDynamicCopiesRBs] {
                              for (const auto& ref : guns)
                                  if (Physics::RigidBody* gun = ref.Get();
                                      gun && gun->GetTransform().Parent() == nullptr)
                                      gun->Object().GetEngine().Destroy(gun->Object());
                          }));
}

void ESRagdoll::DispatchGuns(CRagdoll& r) {
    Physics::RigidBody* root = r.RagdollRoot ? r.RagdollRoot->GetComponent<Physics::RigidBody>() : nullptr;
    const Vec3 g = (root ? root->Velocity() : Vec3(0.0f)) * r.GunsVelocityMultiplier;
    for (auto& ref : r.GunsDynamicCopiesRBs) {
        Physics::RigidBody* gun = ref.Get();
        if (!gun) continue;
        Transform& t = gun->GetTransform();
        if (Transform* held = t.Parent()) held->Object().SetActive(false);
        t.SetParent(nullptr, true);
        gun->Object().SetActive(true);
        gun->SetKinematic(false);
        gun->SetVelocity(g);
        gun->SetAngularVelocity(RandomDirection() * r.GunsRotationVelocity);
    }
    r.Guns = CRagdoll::GunsStep::Rest;
    r.GunsDueAt = GameTime().TotalTime() + double(r.GunsRestDelay);
}

void ESRagdoll::OnSystemUpdate() {
    const double now = GameTime().TotalTime() + 1e-6;
    for (Entity* entity : AffectedEntities()) {
        auto* r = entity->EComponent<CRagdoll>();
        if (!r || r->Guns == CRagdoll::GunsStep::Held || r->Guns == CRagdoll::GunsStep::Done ||
            now < r->GunsDueAt)
            continue;
        if (r->Guns == CRagdoll::GunsStep::Dispatch) {
            DispatchGuns(*r);
            continue;
        }
        r->Guns = CRagdoll::GunsStep::Done;
        for (auto& g : r->GunsDynamicCopiesRBs)
            if (Physics::RigidBody* gun = g.Get()) {
                gun->SetVelocity(Vec3(0.0f));
                gun->SetAngularVelocity(Vec3(0.0f));
                gun->SetKinematic(true);
            }
    }
}

} // namespace Ketch::Systems
