#include "game/player/ESPlayerView.h"

#include "game/player/CBulletShooter.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "game/player/CharacterView.h"
#include "game/player/CombatEvents.h"
#include "platform/animation/Rig.h"
#include "platform/core/Random.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/RigidBody.h"

#include <array>
#include <cmath>
#include <string>

namespace Ketch::Systems {

using namespace Platform;
using Components::CharacterViewStates;
using Components::CPlayerIndicators;
using Components::CPlayerView;
using Components::CTarget;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;
using Tasks::StepClock;

namespace {
const int kSpeedHash = Animation::Animator::StringToHash("speed");
constexpr float kStateFade = 0.1f; // s into a presentation state
constexpr float kCycleFade = 0.2f; // s between the idle and run cycles
constexpr float kHitFade = 0.1f;   // s into a hit reaction

void CrossFade(const CPlayerView& view, std::string_view state, float seconds) {
    if (Animation::Animator* anim = view.Anim.Get()) anim->CrossFadeInFixedTime(state, seconds);
}

void SetWeight(const Ref<Animation::Rig>& rig, float weight) {
    if (Animation::Rig* r = rig.Get()) r->Weight = weight;
}

/// The pose as the clips make it: the body root and the upper body straight, the arms unaimed
/// (the upper body is no bone of the clips, so it would keep the last aim's twist).
void StraightenPose(const CPlayerView& view) {
    if (SceneObject* avatar = view.AnimationAvatarBase.Get())
        avatar->GetTransform().SetLocalRotation(kIdentityRotation);
    if (SceneObject* body = view.BodyPart.Get()) body->GetTransform().SetLocalRotation(kIdentityRotation);
    SetWeight(view.AimRig, 0.0f);
}
} // namespace

/// One character's gameplay state, shared with the subscriptions bound for it.
struct ESPlayerView::Player {
    /// The arm kick of one hand: out to the full change, then back to the rest rotation.
    struct Kick {
        enum class Phase { Idle, Out, Back } Now = Phase::Idle;
        CharacterView::Blend Blend;
    };

    Ref<Entity> Self;
    Ref<CPlayerView> View;
    Ref<CPlayerIndicators> Indicators;
    Ref<Physics::RigidBody> Body;

    bool Gameplay = false; // the gameplay state's bindings are live
    bool InJump = false;
    bool CyclesBound = false; // the aim rig blend and the run cycles follow the state (not in a jump)
    bool Running = false;
    bool Backwards = false;
    bool HasTarget = false;
    bool AimRising = false;   // the aim rig blend runs towards 1
    Vec3 UpperDir{kForward};  // the upper body's heading
    Ref<SceneObject> TargetT; // aimed at; kept a moment after the target is lost
    Ref<CTarget> Previous;
    // A pending loss of the target: its due time (scaled s), < 0 for none. A due time, not a timer:
    // targets come and go often.
    double LossDue = -1.0;
    // Hit reactions' ways back to the cycle: the reactions still waiting for their clip, and the
    // due times (scaled s) of those whose clip is known. State, not timers: hits come often.
    int HitsWaiting = 0;
    std::array<double, 8> HitReturns{};
    int HitReturnCount = 0;
    CharacterView::Blend AimRig;
    Kick Right, Left;

    CPlayerView* V() const { return View.Get(); }
    void ShowIndicators(bool show) const {
        CPlayerIndicators* i = Indicators.Get();
        if (!i) return;
        (show ? i->ShowMI : i->HideMI).OnNext();
        (show ? i->ShowHB : i->HideHB).OnNext();
    }
    Vec3 Forward() const {
        const Entity* e = Self.Get();
        return e ? e->GetTransform().Forward() : kForward;
    }
    /// The cycle the legs should play now.
    const char* Cycle() const { return Running ? (HasTarget ? "RunAim" : "Run") : "Idle"; }

    void BeginGameplay() {
        Gameplay = true;
        InJump = CyclesBound = Running = Backwards = HasTarget = false;
        UpperDir = Forward();
        TargetT.Reset();
        Previous.Reset();
    }
    void EndGameplay() {
        Gameplay = CyclesBound = false;
        LossDue = -1.0;
        HitsWaiting = HitReturnCount = 0;
        AimRig.Stop();
        if (CPlayerView* v = V()) {
            SetKick(Right, v->RightArmAimTarget.Get(), v->DefaultRightArmTargetRotationEulers, 0.0f);
            SetKick(Left, v->LeftArmAimTarget.Get(), v->DefaultLeftArmTargetRotationEulers, 0.0f);
        }
        Right.Now = Left.Now = Kick::Phase::Idle;
    }

    void BlendAimRig() {
        CPlayerView* v = V();
        if (!v) return;
        const Animation::Rig* rig = v->AimRig.Get();
        AimRising = HasTarget;
        const float weight = AimRig.Start(rig ? rig->Weight : 0.0f, HasTarget ? 1.0f : 0.0f,
                                          v->RigWeightChangeDuration, StepClock::Unscaled, AimCurve(*v));
        SetWeight(v->AimRig, weight);
    }
    const Math::AnimationCurve* AimCurve(const CPlayerView& v) const {
        return AimRising ? &v.RigWeightIncreaseCurve : &v.RigWeightDecreaseCurve;
    }
    void SetHasTarget(bool has) {
        if (has == HasTarget) return;
        HasTarget = has;
        if (!CyclesBound) return;
        BlendAimRig();
        if (Running)
            if (CPlayerView* v = V()) CrossFade(*v, Cycle(), kCycleFade);
    }
    void SetRunning(bool running) {
        Running = running;
        if (CyclesBound)
            if (CPlayerView* v = V()) CrossFade(*v, Cycle(), kCycleFade);
    }

    void OnTarget(const Ref<CTarget>& target) {
        LossDue = -1.0;
        if (CTarget* t = target.Get()) {
            SetHasTarget(true);
            TargetT = Ref<SceneObject>(t->Object());
            Previous = target;
            return;
        }
        // A target that is still about (out of sight, out of range) is aimed at a moment longer.
        const CTarget* previous = Previous.Get();
        const float hold = previous && previous->Enabled() ? LoseDuration() : 0.0f;
        if (hold <= 0.0f) {
            Forget();
            return;
        }
        LossDue = GameTime().TotalTime() + double(hold);
    }
    float LoseDuration() const {
        const Entity* e = Self.Get();
        const auto* helper = e ? e->EComponent<Components::CPlayerCamHelper>() : nullptr;
        return helper ? helper->TargetLoseDuration : 0.0f;
    }
    void StepLoss() {
        if (LossDue < 0.0 || GameTime().TotalTime() + 1e-6 < LossDue) return;
        LossDue = -1.0;
        Forget();
    }
    void Forget() {
        Previous.Reset();
        SetHasTarget(false);
        TargetT.Reset();
    }

    void OnJump(bool inJump) {
        InJump = inJump;
        CPlayerView* v = V();
        if (!v) return;
        if (inJump) {
            CyclesBound = false;
            AimRig.Stop();
            SetWeight(v->AimRig, 0.0f);
            HitsWaiting = HitReturnCount = 0;
            return;
        }
        UpperDir = Forward();
        CharacterView::SetWorldYaw(v->BodyPart.Get(), UpperDir);
        CyclesBound = true;
        BlendAimRig();
        CrossFade(*v, Cycle(), kCycleFade);
    }

    void PlayHit() {
        CPlayerView* v = V();
        if (!v) return;
        // The way back starts from the reaction's own clip, reported once the animator blends into it.
        ++HitsWaiting;
        CrossFade(*v, Running ? "HitRun" : "HitIdle", kHitFade);
    }
    void OnTransition(const Animation::ClipPtr& clip) {
        if (HitsWaiting == 0) return;
        HitsWaiting = 0;
        if (!clip || HitReturnCount >= int(HitReturns.size())) return;
        HitReturns[size_t(HitReturnCount++)] =
            GameTime().TotalTime() + double(std::max(clip->Length - kHitReturnEarly, 0.0f));
    }
    void StepHitReturns() {
        for (int i = 0; i < HitReturnCount;) {
            if (GameTime().TotalTime() + 1e-6 < HitReturns[size_t(i)]) {
                ++i;
                continue;
            }
            HitReturns[size_t(i)] = HitReturns[size_t(--HitReturnCount)];
            if (CPlayerView* view = V()) CrossFade(*view, Cycle(), kCycleFade);
        }
    }

    static void SetKick(Kick&, SceneObject* target, const Vec3& rest, float degrees) {
        if (target) target->GetTransform().SetLocalEulerAngles({rest.x, rest.y, rest.z + degrees});
    }
    void StartKick(bool right) {
        CPlayerView* v = V();
        if (!v) return;
        Kick& k = right ? Right : Left;
        k.Now = Kick::Phase::Out;
        k.Blend.Start(0.0f, right ? v->RightArmOnShotZRotationChange : v->LeftArmOnShotZRotationChange,
                      v->OnShotArmsMovementDuration * 0.5f, StepClock::Scaled, &v->OnShotHansdAC);
        ApplyKick(right);
    }
    void StepKick(bool right) {
        CPlayerView* v = V();
        Kick& k = right ? Right : Left;
        if (!v || k.Now == Kick::Phase::Idle) return;
        if (k.Blend.Running) {
            k.Blend.Step(&v->OnShotHansdAC);
        } else if (k.Now == Kick::Phase::Out) {
            // Out ended with the last frame's step: back over the same time and shape.
            k.Now = Kick::Phase::Back;
            k.Blend.Start(k.Blend.To, 0.0f, v->OnShotArmsMovementDuration * 0.5f, StepClock::Scaled,
                          &v->OnShotHansdAC);
        } else {
            k.Now = Kick::Phase::Idle;
        }
        ApplyKick(right);
    }
    void ApplyKick(bool right) {
        CPlayerView* v = V();
        if (!v) return;
        Kick& k = right ? Right : Left;
        SetKick(k, right ? v->RightArmAimTarget.Get() : v->LeftArmAimTarget.Get(),
                right ? v->DefaultRightArmTargetRotationEulers : v->DefaultLeftArmTargetRotationEulers,
                k.Blend.Value);
    }
};

ESPlayerView::Player* ESPlayerView::Find(const Entity& entity) const {
    return entity.Id() < _players.size() ? _players[entity.Id()].get() : nullptr;
}

void ESPlayerView::OnEntityRegistered(Entity& entity) {
    auto* view = entity.EComponent<CPlayerView>();
    if (!view) return;
    if (_players.size() <= entity.Id()) _players.resize(entity.Id() + 1);
    auto p = std::make_shared<Player>();
    p->Self = Ref<Entity>(entity);
    p->View = Ref<CPlayerView>(view);
    p->Indicators = Ref<CPlayerIndicators>(entity.EComponent<CPlayerIndicators>());
    p->Body = Ref<Physics::RigidBody>(entity.Object().GetComponent<Physics::RigidBody>());
    _players[entity.Id()] = p;

    BindAnimatorTransitionRC(entity);
    Ref<CPlayerView> v(view);
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([v] {
                              if (CPlayerView* c = v.Get()) c->CurrentStateDisposables.Clear();
                          }));
    Ref<Entity> e(entity);
    AddToEntityDisposable(entity, view->CurrentState.Subscribe([this, e](CharacterViewStates state) {
        if (Entity* en = e.Get()) Activate(*en, state);
    }));
    AddToEntityDisposable(entity,
                          Components::CombatEvents::RoundStarted().AsObservable().First().Subscribe([v] {
                              if (CPlayerView* c = v.Get())
                                  c->CurrentState.SetValue(CharacterViewStates::Gameplay);
                          }));
}

void ESPlayerView::OnEntityUnregistered(Entity& entity) {
    if (entity.Id() < _players.size()) _players[entity.Id()].reset();
}

void ESPlayerView::BindAnimatorTransitionRC(Entity& entity) {
    if (auto* view = entity.EComponent<CPlayerView>())
        AddToEntityDisposable(entity, CharacterView::ReportAnimatorTransitions(Ref<CPlayerView>(view)));
}

void ESPlayerView::Activate(Entity& entity, CharacterViewStates state) {
    auto* view = entity.EComponent<CPlayerView>();
    if (!view) return;
    view->CurrentStateDisposables.Clear();
    switch (state) {
    case CharacterViewStates::Showcase:
        ActivateShowcaseState(entity);
        return;
    case CharacterViewStates::Gameplay:
        ActivateGameplayState(entity);
        return;
    case CharacterViewStates::Dead:
        ActivateDeadState(entity);
        return;
    case CharacterViewStates::Disappointed:
        ActivateDisappointedState(entity);
        return;
    case CharacterViewStates::Dance:
        ActivateDanceState(entity);
        return;
    }
    LogError("newState: no view state " + std::to_string(int(state)) + ", " + entity.Object().Name());
}

void ESPlayerView::ActivateShowcaseState(Entity& entity) {
    Player* p = Find(entity);
    CPlayerView* view = p ? p->V() : nullptr;
    if (!view) return;
    StraightenPose(*view);
    CrossFade(*view, "Idle", kStateFade);
    p->ShowIndicators(false);
}

void ESPlayerView::ActivateDeadState(Entity& entity) {
    Player* p = Find(entity);
    CPlayerView* view = p ? p->V() : nullptr;
    if (!view) return;
    p->ShowIndicators(false);
    SetWeight(view->AimRig, 0.0f);
    CrossFade(*view, "Fall", kStateFade);
}

void ESPlayerView::ActivateDisappointedState(Entity& entity) {
    Player* p = Find(entity);
    CPlayerView* view = p ? p->V() : nullptr;
    if (!view) return;
    p->ShowIndicators(false);
    StraightenPose(*view);
    CrossFade(*view, "Disappointed", kStateFade);
}

void ESPlayerView::ActivateDanceState(Entity& entity) {
    Player* p = Find(entity);
    CPlayerView* view = p ? p->V() : nullptr;
    if (!view) return;
    p->ShowIndicators(false);
    StraightenPose(*view);
    SetWeight(view->ShotJumpRig, 0.0f);
    CrossFade(*view, "Dance" + std::to_string(Random::Range(1, 4)), kStateFade);
}

void ESPlayerView::ActivateGameplayState(Entity& entity) {
    if (entity.Id() >= _players.size() || !_players[entity.Id()]) return;
    std::shared_ptr<Player> p = _players[entity.Id()];
    CPlayerView* view = p->V();
    if (!view) return;
    Rx::DisposableBag& bag = view->CurrentStateDisposables;
    p->BeginGameplay();
    bag.Add(Rx::Subscription::FromAction([p] { p->EndGameplay(); }));
    p->ShowIndicators(true);

    if (auto* targeting = entity.EComponent<CTargeting>())
        bag.Add(targeting->CurrentTarget.Subscribe([p](const Ref<CTarget>& t) { p->OnTarget(t); }));
    if (auto* jump = entity.EComponent<Components::CPlayerShotJump>())
        bag.Add(jump->InJump.Subscribe([p](bool inJump) { p->OnJump(inJump); }));
    else
        p->OnJump(false);
    if (auto* health = entity.EComponent<Components::CHealth>())
        bag.Add(health->DealDamage.Subscribe([p](float) {
            if (CPlayerView* v = p->V(); v && !p->InJump) v->PlayHitReaction.OnNext();
        }));
    bag.Add(view->PlayHitReaction.Subscribe([p] { p->PlayHit(); }));
    bag.Add(
        view->AnimatorTransition.Subscribe([p](const Animation::ClipPtr& clip) { p->OnTransition(clip); }));
    if (auto* shooter = entity.EComponent<Components::CBulletShooter>()) {
        bag.Add(shooter->RightHandShot.Subscribe([p] { p->StartKick(true); }));
        bag.Add(shooter->LeftHandShot.Subscribe([p] { p->StartKick(false); }));
    }
}

void ESPlayerView::OnSystemUpdate() {
    for (Entity* entity : AffectedEntities()) {
        Player* p = Find(*entity);
        if (p && p->Gameplay) p->StepLoss();
        CPlayerView* view = p && p->Gameplay ? p->V() : nullptr;
        if (!view) continue;
        if (const Physics::RigidBody* body = p->Body.Get())
            view->CurrentVelocity = CharacterView::Flat(body->Velocity());
        const float speed = glm::length(view->CurrentVelocity);
        const bool running = speed >= view->RunThreshold;
        if (running != p->Running) p->SetRunning(running);
        if (Animation::Animator* anim = view->Anim.Get()) {
            const float rate = speed / std::max(view->StandardRunAnimationVelocity, 1e-3f);
            anim->SetFloat(kSpeedHash, running ? (p->Backwards ? -rate : rate) : 1.0f);
        }
        if (p->AimRig.Running) SetWeight(view->AimRig, p->AimRig.Step(p->AimCurve(*view)));
        p->StepKick(true);
        p->StepKick(false);
        p->StepHitReturns();
    }
}

void ESPlayerView::OnSystemLateUpdate() {
    const float dt = GameTime().DeltaTime();
    for (Entity* entity : AffectedEntities()) {
        Player* p = Find(*entity);
        CPlayerView* view = p && p->Gameplay && !p->InJump ? p->V() : nullptr;
        if (!view) continue;
        // Measured from the object that targets (the character's root), after the animation posed it.
        const Transform& self = entity->GetTransform();
        const SceneObject* target = p->TargetT.Get();
        const Vec3 wanted = target ? target->GetTransform().Position() - self.Position() : self.Forward();
        const float angle =
            Math::SignedAngle(CharacterView::Flat(self.Forward()), CharacterView::Flat(wanted), kUp);
        p->Backwards = std::abs(angle) >= 90.0f;
        if (SceneObject* avatar = view->AnimationAvatarBase.Get())
            avatar->GetTransform().SetLocalRotation(
                p->Backwards ? glm::angleAxis(180.0f * Math::kDegToRad, kUp) : kIdentityRotation);
        p->UpperDir = Math::RotateTowards(p->UpperDir, wanted, dt * view->TargetingRotationSpeed, 1.0f);
        CharacterView::SetWorldYaw(view->BodyPart.Get(), p->UpperDir);
    }
}

} // namespace Ketch::Systems
