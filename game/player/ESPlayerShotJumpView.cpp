#include "game/player/ESPlayerShotJumpView.h"

#include "game/player/CharacterView.h"
#include "platform/animation/MultiAimConstraint.h"
#include "platform/animation/Rig.h"
#include "platform/math/MathFunctions.h"
#include "platform/rx/DisposableBag.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayerShotJump;
using Components::CPlayerView;
using Components::CTarget;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;
using Tasks::StepClock;

namespace {
constexpr float kPoseFade = 0.2f; // s into the jump clip
} // namespace

float ESPlayerShotJumpView::LegsWeight(float angle, IVec2 interval, float peak) {
    const float x = float(interval.x), y = float(interval.y);
    if (!(angle > x && angle < y)) return 0.0f;
    // Rising from x to the peak, falling from the peak to y; a peak on an edge means full weight.
    if (angle <= peak) return peak > x ? std::clamp((angle - x) / (peak - x), 0.0f, 1.0f) : 1.0f;
    return y > peak ? std::clamp((y - angle) / (y - peak), 0.0f, 1.0f) : 1.0f;
}

float ESPlayerShotJumpView::BodyWeight(float angle, float from, float full) {
    if (angle <= from) return 0.0f;
    if (angle > full) return 1.0f;
    return std::clamp((angle - from) / (full - from), 0.0f, 1.0f);
}

namespace {
constexpr double kNever = 1e300;
/// True once `at` (game s) has come; it then reads as never again.
bool Due(double& at) {
    if (GameTime().TotalTime() + 1e-6 < at) return false;
    at = kNever;
    return true;
}
} // namespace

/// One character's jump pose, shared with the subscriptions bound for it. A jump's waits are flags
/// and due times stepped in the system's update (a jump subscribes nothing).
struct ESPlayerShotJumpView::Jumper {
    enum Part { RigPart = 0, LegsPart = 1, BodyPart = 2, PartCount = 3 };

    Ref<Entity> Self;
    Ref<CPlayerView> View;
    Ref<CTargeting> Targeting;
    float Target[PartCount] = {0.0f, 0.0f, 0.0f}; // the weights the blends run towards
    CharacterView::Blend Blends[PartCount];
    bool Blending = false;        // target weights are blended into the rig and constraints
    bool WaitFirstTarget = false; // the jump's first target sets the legs, body and aim
    bool WaitTargetLoss = false;  // the aimed target's loss drops the rig
    double LegsAt = kNever;       // game s: the legs turn to LegsWeightThen
    float LegsWeightThen = 0.0f;
    double AimAt = kNever; // game s: the rig aims at AimAtTarget
    Ref<SceneObject> AimAtTarget;
    double RigEndAt = kNever; // game s: the rig lets go, the first-target waits end
    double TurnAt = kNever;   // game s: the body turns back to the target
    Ref<SceneObject> Follow;  // the jump rig's aim target stays over it
    CharacterView::Blend Turn;
    Quat TurnFrom = kIdentityRotation;
    float TurnDegrees = 0.0f;
    double TakeOff = 0.0; // game s

    CPlayerView* V() const { return View.Get(); }

    float* Weight(Part part) const {
        CPlayerView* v = V();
        if (!v) return nullptr;
        switch (part) {
        case RigPart:
            return v->ShotJumpRig ? &v->ShotJumpRig->Weight : nullptr;
        case LegsPart:
            return v->ShotJumpLegsAC ? &v->ShotJumpLegsAC->Weight : nullptr;
        default:
            return v->ShotJumpBodyAC ? &v->ShotJumpBodyAC->Weight : nullptr;
        }
    }
    void SetWeight(Part part, float weight) const {
        if (float* w = Weight(part)) *w = weight;
    }
    void SetTarget(Part part, float weight) {
        if (weight == Target[part]) return;
        Target[part] = weight;
        CPlayerView* v = V();
        if (!Blending || !v) return;
        const float* now = Weight(part);
        SetWeight(part, Blends[part].Start(now ? *now : 0.0f, weight, v->ShotJumpWeightsDumpTime,
                                           StepClock::Scaled));
    }

    void ClearWaits() {
        WaitFirstTarget = WaitTargetLoss = false;
        LegsAt = AimAt = RigEndAt = TurnAt = kNever;
        AimAtTarget.Reset();
    }

    void OnJump(bool inJump) {
        ClearWaits();
        Blending = false;
        for (CharacterView::Blend& b : Blends)
            b.Stop();
        Turn.Stop();
        Follow.Reset();
        CPlayerView* v = V();
        if (!v) return;
        if (!inJump) {
            SetWeight(RigPart, 0.0f);
            return;
        }
        if (Animation::Animator* anim = v->Anim.Get()) anim->CrossFadeInFixedTime("ShotJump", kPoseFade);
        if (SceneObject* avatar = v->AnimationAvatarBase.Get())
            avatar->GetTransform().SetLocalRotation(kIdentityRotation);
        if (SceneObject* body = v->BodyPart.Get()) body->GetTransform().SetLocalEulerAngles(Vec3(0.0f));
        // Every jump starts from nothing, so a weight the last jump ended on blends in again.
        for (int part = 0; part < PartCount; ++part) {
            SetWeight(Part(part), 0.0f);
            Target[part] = 0.0f;
        }
        Blending = true;
        TakeOff = GameTime().TotalTime();
        RigEndAt = TakeOff + double(v->ShotJumpRigEndTime);
        TurnAt = TakeOff + double(v->ShotJumpRecoverRotationStartTime);
        if (const CTargeting* targeting = Targeting.Get()) {
            WaitFirstTarget = true;
            OnTargetChanged(targeting->CurrentTarget.Value()); // a target held at take-off counts
        }
    }

    /// The character's target changed (watched for the whole registration).
    void OnTargetChanged(const Ref<CTarget>& t) {
        if (t && WaitFirstTarget) {
            WaitFirstTarget = false;
            OnFirstTarget(t);
        } else if (!t && WaitTargetLoss) {
            WaitTargetLoss = false;
            SetTarget(RigPart, 0.0f);
            Follow.Reset();
        }
    }

    void OnFirstTarget(const Ref<CTarget>& target) {
        CPlayerView* v = V();
        const Entity* self = Self.Get();
        CTarget* t = target.Get();
        if (!v || !self || !t) return;
        const Transform& me = self->GetTransform();
        const float angle = Math::Angle(CharacterView::Flat(me.Forward()),
                                        CharacterView::Flat(t->GetTransform().Position() - me.Position()));
        const IVec2 legsIn = v->ShotJumpLegsAimInAngles;
        const double now = GameTime().TotalTime();
        if (angle > float(legsIn.x) && angle < float(legsIn.y)) {
            LegsWeightThen = LegsWeight(angle, legsIn, v->ShotJumpLegsMaxAimAtAngle);
            LegsAt = now + double(v->ShotJumpRigStartTime);
        }
        if (angle > v->ShotJumpBodyNotAimingBeforeAngle)
            SetTarget(BodyPart, BodyWeight(angle, v->ShotJumpBodyNotAimingBeforeAngle,
                                           v->ShotJumpBodyMaxAimingAtAngle));
        // A target far round waits for the legs and body to turn before the rig aims at it.
        Ref<SceneObject> aimAt(t->Object());
        const float left = v->ShotJumpRigStartTime - float(now - TakeOff);
        if (angle < v->ShotJumpBodyAimWithDelayAfterAngle || left <= 0.0f) {
            AttachAim(aimAt);
        } else {
            AimAtTarget = aimAt;
            AimAt = now + double(left);
        }
    }

    void AttachAim(const Ref<SceneObject>& at) {
        WaitTargetLoss = false;
        Follow = at;
        SetTarget(RigPart, 1.0f);
        FollowTarget();
        const CTargeting* targeting = Targeting.Get();
        if (!targeting) return;
        if (targeting->CurrentTarget.Value()) {
            WaitTargetLoss = true;
            return;
        }
        SetTarget(RigPart, 0.0f);
        Follow.Reset();
    }

    /// The waits of the jump that are due, in the order they were set: the take-off's first (the
    /// rig's end also drops the first target's waits), then the first target's.
    void StepWaits() {
        if (Due(RigEndAt)) {
            WaitFirstTarget = false;
            LegsAt = AimAt = kNever;
            AimAtTarget.Reset();
            SetTarget(RigPart, 0.0f);
        }
        if (Due(TurnAt)) StartTurn();
        if (Due(LegsAt)) SetTarget(LegsPart, LegsWeightThen);
        if (Due(AimAt)) {
            const Ref<SceneObject> at = AimAtTarget;
            AimAtTarget.Reset();
            AttachAim(at);
        }
    }

    void FollowTarget() const {
        const CPlayerView* v = V();
        const SceneObject* at = Follow.Get();
        SceneObject* aim = v ? v->ShotJumpAimTarget.Get() : nullptr;
        if (!at || !aim) return;
        const Vec3 p = at->GetTransform().Position();
        Transform& t = aim->GetTransform();
        t.SetPosition({p.x, t.Position().y, p.z});
    }

    void StartTurn() {
        CPlayerView* v = V();
        Entity* self = Self.Get();
        const CTargeting* targeting = Targeting.Get();
        const CTarget* t = targeting ? targeting->CurrentTarget.Value().Get() : nullptr;
        if (!v || !self || !t) return;
        Transform& me = self->GetTransform();
        TurnDegrees =
            Math::SignedAngle(CharacterView::Flat(me.Forward()),
                              CharacterView::Flat(t->GetTransform().Position() - me.Position()), kUp);
        TurnFrom = me.Rotation();
        Turn.Start(0.0f, 1.0f, v->ShotJumpRecoverRotationDuration, StepClock::Scaled);
        ApplyTurn();
    }
    void ApplyTurn() const {
        if (Entity* self = Self.Get())
            self->GetTransform().SetRotation(glm::angleAxis(TurnDegrees * Turn.Value * Math::kDegToRad, kUp) *
                                             TurnFrom);
    }

    void Step() {
        StepWaits();
        for (int part = 0; part < PartCount; ++part)
            if (Blends[part].Running) SetWeight(Part(part), Blends[part].Step());
        FollowTarget();
        if (Turn.Running) {
            Turn.Step();
            ApplyTurn();
        }
    }
};

void ESPlayerShotJumpView::OnEntityRegistered(Entity& entity) {
    auto* jump = entity.EComponent<CPlayerShotJump>();
    auto* view = entity.EComponent<CPlayerView>();
    if (!jump || !view) return;
    if (_jumpers.size() <= entity.Id()) _jumpers.resize(entity.Id() + 1);
    auto j = std::make_shared<Jumper>();
    j->Self = Ref<Entity>(entity);
    j->View = Ref<CPlayerView>(view);
    j->Targeting = Ref<CTargeting>(entity.EComponent<CTargeting>());
    _jumpers[entity.Id()] = j;
    AddToEntityDisposable(entity, jump->InJump.Subscribe([j](bool inJump) { j->OnJump(inJump); }));
    if (auto* targeting = j->Targeting.Get())
        AddToEntityDisposable(entity, targeting->CurrentTarget.Subscribe(
                                          [j](const Ref<CTarget>& t) { j->OnTargetChanged(t); }));
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([j] { j->ClearWaits(); }));
}

void ESPlayerShotJumpView::OnEntityUnregistered(Entity& entity) {
    if (entity.Id() < _jumpers.size()) _jumpers[entity.Id()].reset();
}

void ESPlayerShotJumpView::OnSystemUpdate() {
    for (Entity* entity : AffectedEntities())
        if (entity->Id() < _jumpers.size())
            if (Jumper* j = _jumpers[entity->Id()].get()) j->Step();
}

} // namespace Ketch::Systems
