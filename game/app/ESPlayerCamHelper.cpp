#include "game/app/ESPlayerCamHelper.h"

#include "framework/core/managers/Managers.h"
#include "game/app/Events.h"
#include "game/app/MCamera.h"
#include "game/player/CBullet.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "platform/core/Engine.h"
#include "platform/math/MathFunctions.h"
#include "platform/rx/FrameStreams.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CBulletHitTarget;
using Components::CHealth;
using Components::CPlayerCamHelper;
using Components::CPlayerMovement;
using Components::CTarget;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

struct ESPlayerCamHelper::Tracked {
    Ref<CPlayerCamHelper> Helper;
    Ref<SceneObject> Character;
    Ref<SceneObject> Focus; // CamFocusT, detached into world space
    bool OppositeDirection = false;
    bool AimToNormalTransition = false;
    float RotationDelayTimer = 0.0f;
    Ref<SceneObject> Target;
    bool SeenTarget = false;
    const SceneObject* LastTarget = nullptr; // only compared, never followed
    Ref<SceneObject> PreviousTarget;
    float AimSmoothTime = 0.0f;
    float Velocity = 0.0f; // of the focus turn, restarted at every target change
    // What the focus turns towards each frame, and the waits of the target changes, as due times
    // (game time) checked in the entity's one tick, so a target change costs no subscription.
    enum class Turn : uint8_t { None, ToTarget, ToHeading };
    Turn Turning = Turn::None;
    double AimSmoothSwitchAt = kNever; // the quick first aim turn gives way to the steadier one
    float LaterAimSmoothTime = 0.0f;
    double TransitionEndsAt = kNever; // the aim-to-follow turn speed ends
    double BackToFollowAt = kNever;   // a lost target lingers until then
    // The shot jump's camera, armed at each jump's start (state, so a jump subscribes nothing): the
    // first activation with enemies in sight turns the focus to them every late tick; the first
    // deactivation ends the camera a moment later, and the turning a little after that.
    bool JumpCamArmed = false;
    bool JumpCamOffArmed = false;
    bool JumpTurning = false;
    Vec3 JumpMean{0.0f};
    double JumpCamOffAt = kNever;
    double JumpTurnEndsAt = kNever;
    // The death camera's turn to the killing bullet, done in the next tick (a flag, not a watch).
    bool FaceDeath = false;
    Ref<CBulletHitTarget> DeathHit;

    void ClearJump() {
        JumpCamArmed = JumpCamOffArmed = JumpTurning = false;
        JumpCamOffAt = JumpTurnEndsAt = kNever;
    }
    void ClearWaits() {
        Turning = Turn::None;
        AimSmoothSwitchAt = TransitionEndsAt = BackToFollowAt = kNever;
        ClearJump();
        FaceDeath = false;
    }
};

namespace {
constexpr double kTimeSlack = 1e-6;

bool Due(double& at) {
    if (Engine::Current().GetTime().TotalTime() + kTimeSlack < at) return false;
    at = ESPlayerCamHelper::kNever;
    return true;
}

constexpr float kJumpTurnLinger = 2.0f; // game s the jump's turning outlives the camera

float Dt() {
    return Engine::Current().GetTime().DeltaTime();
}

/// `direction` turned about world up by the damped remainder of `angle` (degrees): as the
/// remainder eases to 0, the result settles on `direction`.
Vec3 EaseTowards(const Vec3& direction, float angle, float& velocity, float smoothTime) {
    const float left = Math::SmoothDamp(angle, 0.0f, velocity, smoothTime, Dt());
    return glm::angleAxis(-left * Math::kDegToRad, kUp) * direction;
}

void Face(SceneObject* object, const Vec3& forward) {
    if (object && glm::length(forward) > Math::kEpsilon)
        object->GetTransform().SetRotation(Math::LookRotation(forward, kUp));
}
} // namespace

Tasks::Task<> ESPlayerCamHelper::OnSystemEnable() {
    _mCamera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
}

void ESPlayerCamHelper::OnEntityRegistered(Entity& entity) {
    auto* helper = entity.EComponent<CPlayerCamHelper>();
    if (!helper) return;
    auto s = std::make_shared<Tracked>();
    s->Helper = Ref<CPlayerCamHelper>(helper);
    s->Character = Ref<SceneObject>(helper->Object());
    s->Focus = helper->CamFocusT;
    if (SceneObject* focus = s->Focus.Get()) focus->GetTransform().SetParent(nullptr, true);
    if (_tracked.size() <= entity.Id()) _tracked.resize(entity.Id() + 1);
    _tracked[entity.Id()] = s;

    const uint32_t id = entity.Id();
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([this, s, id] {
                              s->ClearWaits();
                              if (id < _tracked.size() && _tracked[id] == s) _tracked[id].reset();
                              // The focus left the character's hierarchy, so it goes with the registration.
                              if (SceneObject* focus = s->Focus.Get()) focus->GetEngine().Destroy(*focus);
                          }));

    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([this, s] {
        if (s->Focus && s->Character)
            s->Focus->GetTransform().SetPosition(s->Character->GetTransform().Position());
        Update(*s);
        if (s->FaceDeath) {
            s->FaceDeath = false;
            if (s->Helper && s->DeathHit)
                Face(s->Helper->DeathCamFocusT.Get(), s->DeathHit->LastHitDirection);
        }
    }));

    if (auto* movement = entity.EComponent<CPlayerMovement>()) {
        AddToEntityDisposable(entity, movement->InputAngle.AsObservable()
                                          .Select([](float a) { return a >= 1.0f; })
                                          .DistinctUntilChanged()
                                          .Subscribe([s](bool opposite) {
                                              s->OppositeDirection = opposite;
                                              s->RotationDelayTimer = 0.0f;
                                          }));
    }

    // The entity starts without a target, so the follow camera takes over at once.
    OnTarget(s, nullptr);
    if (auto* targeting = entity.EComponent<CTargeting>())
        AddToEntityDisposable(entity,
                              targeting->CurrentTarget.Subscribe([this, s](const Ref<CTarget>& target) {
                                  OnTarget(s, target ? &target->Object() : nullptr);
                              }));

    if (auto* jump = entity.EComponent<Components::CPlayerShotJump>()) {
        Ref<Components::CPlayerShotJump> jumpRef(jump);
        Ref<CTargeting> targeting(entity.EComponent<CTargeting>());
        AddToEntityDisposable(entity, jump->InJump.AsObservable()
                                          .DistinctUntilChanged()
                                          .Where([](bool inJump) { return inJump; })
                                          .Subscribe([s, jumpRef](bool) {
                                              if (!jumpRef) return;
                                              s->ClearJump();
                                              s->JumpCamArmed = s->JumpCamOffArmed = true;
                                          }));
        AddToEntityDisposable(
            entity, jump->ActivateShotJumpCam.Subscribe([this, s, targeting] { OnJumpCam(*s, targeting); }));
        AddToEntityDisposable(entity, jump->DeactivateShotJumpCam.Subscribe([s] {
            CPlayerCamHelper* h = s->Helper.Get();
            if (!s->JumpCamOffArmed || !h) return;
            s->JumpCamOffArmed = false;
            s->JumpCamOffAt =
                Engine::Current().GetTime().TotalTime() + double(h->AfterShotJumpCamDisableDelay);
        }));
        AddToEntityDisposable(entity, Rx::EveryLateTick().Subscribe([s] {
            if (s->JumpTurning) TurnToJumpTargets(*s);
        }));
    }
    if (auto* health = entity.EComponent<CHealth>()) {
        auto* hitTarget = entity.EComponent<CBulletHitTarget>();
        Ref<CBulletHitTarget> hit(hitTarget);
        // The killing bullet's velocity is written just after the hit, so the turn waits a frame.
        AddToEntityDisposable(entity, health->Died.AsObservable().First().Subscribe([this, s, hit] {
            if (_mCamera) _mCamera->EnableDeathCam();
            s->DeathHit = hit;
            s->FaceDeath = true;
        }));
        AddToEntityDisposable(entity, health->DealDamage.Subscribe([s](float) {
            if (!s->Helper) return;
            if (auto* shake = s->Helper->OnDamageShakeSource.Get())
                shake->Emit(s->Helper->OnDamageImpulseStrength);
        }));
    }

    AddToEntityDisposable(entity, AppManagers::Events::RoundStarted().AsObservable().First().Subscribe([s] {
        if (!s->Helper) return;
        if (auto* shake = s->Helper->OnDamageShakeSource.Get()) shake->SetEnabled(true);
    }));

    AddToEntityDisposable(entity, helper->ActivateFinishCam.Subscribe([this, s] {
        if (!s->Helper) return;
        Face(s->Helper->FinishCamFocusT.Get(), -s->Helper->GetTransform().Forward());
        if (_mCamera) _mCamera->EnableFinishCam();
    }));
}

void ESPlayerCamHelper::OnJumpCam(Tracked& s, const Ref<CTargeting>& targeting) {
    // The jump camera looks past the character at the enemies in sight when the slow motion
    // begins; without any in sight it stays down.
    if (!s.JumpCamArmed || !targeting || targeting->VisibleTargets.empty()) return;
    s.JumpCamArmed = false;
    Vec3 mean(0.0f);
    for (CTarget* t : targeting->VisibleTargets)
        mean += t->GetTransform().Position();
    s.JumpMean = mean / float(targeting->VisibleTargets.size());
    s.JumpTurning = true;
    TurnToJumpTargets(s);
    if (_mCamera) _mCamera->EnableJumpCam();
}

void ESPlayerCamHelper::TurnToJumpTargets(Tracked& s) {
    CPlayerCamHelper* h = s.Helper.Get();
    SceneObject* character = s.Character.Get();
    if (!h || !character) return;
    const Vec3 c = character->GetTransform().Position();
    Face(h->ShotJumpCamFocusT.Get(), Vec3(s.JumpMean.x - c.x, 0.0f, s.JumpMean.z - c.z));
}

void ESPlayerCamHelper::TargetChanged(Entity& entity, SceneObject* target) {
    if (entity.Id() < _tracked.size())
        if (auto s = _tracked[entity.Id()]) OnTarget(s, target);
}

void ESPlayerCamHelper::OnTarget(const std::shared_ptr<Tracked>& s, SceneObject* target) {
    if (s->SeenTarget && s->LastTarget == target) return; // repeats ignored
    CPlayerCamHelper* helper = s->Helper.Get();
    if (!helper) return;
    s->SeenTarget = true;
    s->LastTarget = target;
    s->Velocity = 0.0f;
    // While a lost target lingers, the aim turn keeps following it (the view does not freeze).
    if (target) s->Target = Ref<SceneObject>(target);

    const double now = Engine::Current().GetTime().TotalTime();
    if (target) {
        s->BackToFollowAt = kNever;
        s->Turning = Tracked::Turn::None;
        if (!s->PreviousTarget) {
            // From normal running: a quick turn first, then the steadier one.
            s->AimSmoothTime = helper->OnNormalToAimRotationSmoothTime;
            s->LaterAimSmoothTime = helper->OnTargetChangeRotationSmoothTime;
            s->AimSmoothSwitchAt = now + double(helper->NormalToAimRotationSmoothTimeDuration);
        }
        if (_mCamera) {
            _mCamera->SetAimTarget(&target->GetTransform());
            _mCamera->EnableAimCam();
        }
        s->Turning = Tracked::Turn::ToTarget;
        s->PreviousTarget = Ref<SceneObject>(target);
        return;
    }

    s->BackToFollowAt = kNever;
    SceneObject* previous = s->PreviousTarget.Get();
    if (previous && previous->ActiveInHierarchy())
        s->BackToFollowAt = now + double(helper->TargetLoseDuration);
    else
        BackToFollow(*s);
    if (!previous || !previous->ActiveInHierarchy()) s->Target.Reset();
}

void ESPlayerCamHelper::BackToFollow(Tracked& s) {
    CPlayerCamHelper* h = s.Helper.Get();
    if (!h) return;
    s.Turning = Tracked::Turn::None;
    s.PreviousTarget.Reset();
    s.Target.Reset();
    if (_mCamera) _mCamera->EnableFollowCam();
    s.AimToNormalTransition = true;
    s.FaceDeath = false;
    s.TransitionEndsAt = Engine::Current().GetTime().TotalTime() + double(h->AimToNormalTransitionDuration);
    s.Turning = Tracked::Turn::ToHeading;
}

void ESPlayerCamHelper::Update(Tracked& s) {
    // The order of the waits they replace: the ones begun with a turn come before it, a lost
    // target's linger after it (its follow turn starts the next frame).
    if (Due(s.AimSmoothSwitchAt)) s.AimSmoothTime = s.LaterAimSmoothTime;
    if (Due(s.TransitionEndsAt)) s.AimToNormalTransition = false;
    if (s.Turning == Tracked::Turn::ToTarget)
        FollowTarget(s);
    else if (s.Turning == Tracked::Turn::ToHeading)
        FollowHeading(s);
    if (Due(s.BackToFollowAt)) BackToFollow(s);
    if (Due(s.JumpCamOffAt)) {
        if (_mCamera) _mCamera->DisableJumpCam();
        s.JumpTurnEndsAt = Engine::Current().GetTime().TotalTime() + double(kJumpTurnLinger);
    }
    if (Due(s.JumpTurnEndsAt)) s.ClearJump();
}

void ESPlayerCamHelper::FollowTarget(Tracked& s) {
    SceneObject* target = s.Target.Get();
    SceneObject* focus = s.Focus.Get();
    if (!target || !focus) return; // turns only while the target exists
    Transform& f = focus->GetTransform();
    const Vec3 d = target->GetTransform().Position() - f.Position();
    const float angle = Math::SignedAngle(f.Forward(), d, kUp);
    Face(focus, EaseTowards(d, angle, s.Velocity, s.AimSmoothTime));
}

void ESPlayerCamHelper::FollowHeading(Tracked& s) {
    SceneObject* focus = s.Focus.Get();
    SceneObject* character = s.Character.Get();
    CPlayerCamHelper* h = s.Helper.Get();
    if (!focus || !character || !h) return;
    Transform& f = focus->GetTransform();
    f.SetPosition(character->GetTransform().Position());
    // Turning straight back holds the heading a moment before the view swings round.
    if (s.OppositeDirection && s.RotationDelayTimer <= h->OnOppositeMovementCamRotationDelay) {
        s.RotationDelayTimer += Dt();
        return;
    }
    const Vec3 heading = character->GetTransform().Forward();
    const float angle = Math::SignedAngle(f.Forward(), heading, kUp);
    const float smoothTime = s.AimToNormalTransition ? h->OnAimToNormalTransitionRotationSmoothTime
                             : s.OppositeDirection   ? h->NoTargetRotationSmoothTimeAfterOppositeMovemebt
                                                     : h->NoTargetRotationSmoothTime;
    Face(focus, EaseTowards(heading, angle, s.Velocity, smoothTime));
}

} // namespace Ketch::Systems
