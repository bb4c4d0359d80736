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
    Rx::DisposableBag Delay, FocusRotation, NormalToAimSmoothTime, Jump, Transition;

    void ClearBags() {
        Delay.Clear();
        FocusRotation.Clear();
        NormalToAimSmoothTime.Clear();
        Jump.Clear();
        Transition.Clear();
    }
};

namespace {
constexpr float kJumpBagLinger = 2.0f; // game s the jump's turning outlives the camera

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
                              s->ClearBags();
                              if (id < _tracked.size() && _tracked[id] == s) _tracked[id].reset();
                              // The focus left the character's hierarchy, so it goes with the registration.
                              if (SceneObject* focus = s->Focus.Get()) focus->GetEngine().Destroy(*focus);
                          }));

    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([s] {
        if (s->Focus && s->Character)
            s->Focus->GetTransform().SetPosition(s->Character->GetTransform().Position());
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
                                          .Subscribe([this, s, jumpRef, targeting](bool) {
                                              if (jumpRef) OnJump(s, *jumpRef, targeting);
                                          }));
    }
    if (auto* health = entity.EComponent<CHealth>()) {
        auto* hitTarget = entity.EComponent<CBulletHitTarget>();
        Ref<CBulletHitTarget> hit(hitTarget);
        // The killing bullet's velocity is written just after the hit, so the turn waits a frame.
        AddToEntityDisposable(entity, health->Died.AsObservable().First().Subscribe([this, s, hit] {
            if (_mCamera) _mCamera->EnableDeathCam();
            Rx::EveryTick()
                .First()
                .Subscribe([s, hit] {
                    if (s->Helper && hit) Face(s->Helper->DeathCamFocusT.Get(), hit->LastHitDirection);
                })
                .AddTo(s->Transition);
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

void ESPlayerCamHelper::OnJump(const std::shared_ptr<Tracked>& s, Components::CPlayerShotJump& jump,
                               const Ref<CTargeting>& targeting) {
    s->Jump.Clear();
    // The jump camera looks past the character at the enemies in sight when the slow motion
    // begins; without any in sight it stays down.
    jump.ActivateShotJumpCam.AsObservable()
        .First([targeting] { return targeting && !targeting->VisibleTargets.empty(); })
        .Subscribe([this, s, targeting] {
            if (!targeting) return;
            Vec3 mean(0.0f);
            for (CTarget* t : targeting->VisibleTargets)
                mean += t->GetTransform().Position();
            mean /= float(targeting->VisibleTargets.size());
            auto turn = [s, mean] {
                CPlayerCamHelper* h = s->Helper.Get();
                SceneObject* character = s->Character.Get();
                if (!h || !character) return;
                const Vec3 c = character->GetTransform().Position();
                Face(h->ShotJumpCamFocusT.Get(), Vec3(mean.x - c.x, 0.0f, mean.z - c.z));
            };
            turn();
            Rx::EveryLateTick().Subscribe(turn).AddTo(s->Jump);
            if (_mCamera) _mCamera->EnableJumpCam();
        })
        .AddTo(s->Jump);
    jump.DeactivateShotJumpCam.AsObservable()
        .First()
        .Subscribe([this, s] {
            CPlayerCamHelper* h = s->Helper.Get();
            if (!h) return;
            Rx::Timer(h->AfterShotJumpCamDisableDelay)
                .Subscribe([this, s] {
                    if (_mCamera) _mCamera->DisableJumpCam();
                    Rx::Timer(kJumpBagLinger).Subscribe([s] { s->Jump.Clear(); }).AddTo(s->Jump);
                })
                .AddTo(s->Jump);
        })
        .AddTo(s->Jump);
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

    if (target) {
        s->Delay.Clear();
        s->FocusRotation.Clear();
        if (!s->PreviousTarget) {
            // From normal running: a quick turn first, then the steadier one.
            s->AimSmoothTime = helper->OnNormalToAimRotationSmoothTime;
            s->NormalToAimSmoothTime.Clear();
            const float later = helper->OnTargetChangeRotationSmoothTime;
            Rx::Timer(helper->NormalToAimRotationSmoothTimeDuration)
                .Subscribe([s, later] { s->AimSmoothTime = later; })
                .AddTo(s->NormalToAimSmoothTime);
        }
        if (_mCamera) {
            _mCamera->SetAimTarget(&target->GetTransform());
            _mCamera->EnableAimCam();
        }
        Rx::EveryTick().Subscribe([this, s] { FollowTarget(*s); }).AddTo(s->FocusRotation);
        s->PreviousTarget = Ref<SceneObject>(target);
        return;
    }

    auto backToFollow = [this, s] {
        CPlayerCamHelper* h = s->Helper.Get();
        if (!h) return;
        s->FocusRotation.Clear();
        s->PreviousTarget.Reset();
        s->Target.Reset();
        if (_mCamera) _mCamera->EnableFollowCam();
        s->AimToNormalTransition = true;
        s->Transition.Clear();
        Rx::Timer(h->AimToNormalTransitionDuration)
            .Subscribe([s] { s->AimToNormalTransition = false; })
            .AddTo(s->Transition);
        Rx::EveryTick().Subscribe([this, s] { FollowHeading(*s); }).AddTo(s->FocusRotation);
    };
    s->Delay.Clear();
    SceneObject* previous = s->PreviousTarget.Get();
    if (previous && previous->ActiveInHierarchy())
        Rx::Timer(helper->TargetLoseDuration).Subscribe(backToFollow).AddTo(s->Delay);
    else
        backToFollow();
    if (!previous || !previous->ActiveInHierarchy()) s->Target.Reset();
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
