#include "game/jump/ESPlayerShotJump.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/MPool.h"
#include "framework/ui/UIM.h"
#include "game/configs/Curves.h"
#include "game/ui/UIPShotJumpScreenFx.h"
#include "game/ui/UIPShotJumpTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayerShotJump;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::TaskExtension::RunParallel;

namespace {
constexpr float kPanelTimeOut = 30.0f; // real s

void TraceJump(const char* event) {
    if (Trace::IsOpen()) Trace::Write({{"type", "shotjump"}, {"event", event}});
}

/// One step of a linear ramp on real time; true once it has reached its end.
bool RampStep(float& progress, float duration) {
    progress = duration > 0.0f ? progress + GameTime().UnscaledDeltaTime() / duration : 1.0f;
    return progress >= 1.0f;
}
} // namespace

Vec3 ESPlayerShotJump::FlightPoint(const Vec3& start, const Vec3& movement, float height, float u,
                                   const Math::AnimationCurve* fastIn) {
    const float apex = start.y + height;
    // A tent, not a parabola: straight up to the apex at half time and straight back down.
    const float y = u < 0.5f ? start.y + (apex - start.y) * Math::Clamp01(2.0f * u)
                             : apex + (start.y - apex) * Math::Clamp01(2.0f * (u - 0.5f));
    const float k = Math::Clamp01(fastIn ? fastIn->Evaluate(u) : u);
    return {start.x + movement.x * k, y, start.z + movement.z * k};
}

Tasks::Task<> ESPlayerShotJump::OnSystemEnable() {
    using Loomwork::Core::UI::UIM;
    _fastIn = Configs::Curves::FastIn();
    _sounds.Prepare();
    _uipShotJumpTime = co_await UIM::ResolveUIEntityAsync<UI::UIPShotJumpTime>(kPanelTimeOut);
    _uipShotJumpScreenFx = co_await UIM::ResolveUIEntityAsync<UI::UIPShotJumpScreenFx>(kPanelTimeOut);
}

ESPlayerShotJump::Jumper* ESPlayerShotJump::Find(const Entity& entity) {
    if (entity.Id() >= _jumpers.size() || !_jumpers[entity.Id()].Registered) return nullptr;
    return &_jumpers[entity.Id()];
}

const ESPlayerShotJump::Jumper* ESPlayerShotJump::Find(const Entity& entity) const {
    return const_cast<ESPlayerShotJump*>(this)->Find(entity);
}

ESPlayerShotJump::Phase ESPlayerShotJump::PhaseOf(const Entity& entity) const {
    const Jumper* j = Find(entity);
    return j ? j->Sequence : Phase::None;
}

void ESPlayerShotJump::OnEntityRegistered(Entity& entity) {
    auto* jump = entity.EComponent<CPlayerShotJump>();
    auto* movement = entity.EComponent<Components::CPlayerMovement>();
    if (!jump || !movement) return;
    if (_jumpers.size() <= entity.Id()) _jumpers.resize(entity.Id() + 1);
    Jumper& j = _jumpers[entity.Id()] = Jumper{};
    SceneObject& o = entity.Object();
    j.Registered = true;
    j.Jump = Ref<CPlayerShotJump>(jump);
    j.Movement = Ref<Components::CPlayerMovement>(movement);
    j.Targeting = Ref<Components::CTargeting>(entity.EComponent<Components::CTargeting>());
    j.Shooter = Ref<Components::CBulletShooter>(o.GetComponent<Components::CBulletShooter>());
    j.Health = Ref<Components::CHealth>(o.GetComponent<Components::CHealth>());
    j.Indicators = Ref<Components::CPlayerIndicators>(o.GetComponent<Components::CPlayerIndicators>());
    jump->InJump.SetValue(false);
    // No jump is taken during the first NextJumpAvailableInterval after registration.
    j.LastLanding = GameTime().UnscaledTotalTime();

    const uint32_t id = entity.Id();
    Ref<Entity> e(entity);
    AddToEntityDisposable(entity, jump->ActivateShotJump.Subscribe([this, id, e](const Vec3& direction) {
        if (id < _jumpers.size() && _jumpers[id].Registered && e) TakeOff(*e, _jumpers[id], direction);
    }));
    auto stopStage = [this, id](bool tutorial) {
        if (id >= _jumpers.size()) return;
        Jumper& jj = _jumpers[id];
        CPlayerShotJump* cj = jj.Jump.Get();
        if (jj.Registered && cj && jj.Sequence == Phase::Stage && cj->TutorialJump == tutorial) EndStage(jj);
    };
    AddToEntityDisposable(entity, jump->StopShootingStage.Subscribe([stopStage] { stopStage(false); }));
    AddToEntityDisposable(entity,
                          jump->StopTutorialShootingStage.Subscribe([stopStage] { stopStage(true); }));
}

void ESPlayerShotJump::OnEntityUnregistered(Entity& entity) {
    if (Jumper* j = Find(entity)) {
        const bool flying = j->Flying;
        ClearJump(*j);
        // A leap cut short (a won round, the level going) must not leave the body floating.
        if (flying) {
            if (CPlayerShotJump* jump = j->Jump.Get()) jump->InJump.SetValue(false);
            if (auto* movement = j->Movement.Get()) {
                movement->InJump = false;
                if (auto* rb = movement->RB.Get()) rb->SetUseGravity(true);
            }
        }
        *j = Jumper{};
    }
    SetTimeScale(1.0f);
}

void ESPlayerShotJump::SetTimeScale(float scale) {
    Object().GetEngine().GetTime().SetTimeScale(scale);
}

void ESPlayerShotJump::TakeOff(Entity& entity, Jumper& j, Vec3 direction) {
    CPlayerShotJump* jump = j.Jump.Get();
    auto* movement = j.Movement.Get();
    if (!jump || !movement) return;
    // A second order while a flight runs is refused.
    if (jump->InJump.Value()) return;
    const double now = GameTime().UnscaledTotalTime();
    if (now - j.LastLanding < double(jump->NextJumpAvailableInterval)) return;
    // The leap runs along the ground; the order's vertical part plays no role.
    direction.y = 0.0f;
    if (glm::length(direction) <= Math::kEpsilon) return;
    const Vec3 d = glm::normalize(direction);

    ClearJump(j);
    j.Elapsed = 0.0f;
    jump->InJump.SetValue(true);
    movement->InJump = true;
    Physics::RigidBody* rb = movement->RB.Get();
    if (rb) {
        rb->SetUseGravity(false);
        rb->SetVelocity(Vec3(0.0f));
    }
    j.Movement3 = d * jump->ShotJumpDistance;
    movement->GetTransform().SetRotation(Math::LookRotation(d, kUp));
    if (auto* shooter = j.Shooter.Get()) shooter->CanShoot = false;
    jump->InShootingMode.SetValue(false);
    jump->EnemiesTargettedCount.SetValue(0);
    jump->HeadshotsCount = 0;
    if (auto* health = j.Health.Get()) health->Invulnerable.SetValue(true);
    if (auto* indicators = j.Indicators.Get()) indicators->HideMI.OnNext();
    j.Sequence = Phase::WaitStart;

    j.Start = rb ? rb->Position() : entity.Object().GetTransform().Position();
    j.Previous = j.Start;
    j.FlightSteps = 0;
    j.Flying = true;
    TraceJump("takeoff");
    _sounds.Play(JumpSounds::Kind::Whoosh);
}

void ESPlayerShotJump::OnSystemFixedUpdate() {
    for (Entity* entity : AffectedEntities())
        if (Jumper* j = Find(*entity); j && j->Flying) StepFlight(*j);
}

void ESPlayerShotJump::StepFlight(Jumper& j) {
    CPlayerShotJump* jump = j.Jump.Get();
    auto* movement = j.Movement.Get();
    if (!jump || !movement) return;
    const float step = GameTime().FixedDeltaTime();
    ++j.FlightSteps;
    // Counted in whole steps, so the flight's end does not drift with rounding.
    const float t = float(j.FlightSteps) * step;
    const float u = jump->ShotJumpDuration > 0.0f ? t / jump->ShotJumpDuration : 2.0f;
    const Vec3 point = FlightPoint(j.Start, j.Movement3, jump->ShotJumpHeight, u, _fastIn);
    // The physics engine carries the body to the point, so collisions still apply.
    if (auto* rb = movement->RB.Get(); rb && step > 0.0f) rb->SetVelocity((point - j.Previous) / step);
    j.Previous = point;
    if (u > 1.0f) Land(j);
}

void ESPlayerShotJump::Land(Jumper& j) {
    CPlayerShotJump* jump = j.Jump.Get();
    auto* movement = j.Movement.Get();
    ClearJump(j);
    if (!jump || !movement) return;
    jump->InJump.SetValue(false);
    movement->InJump = false;
    if (auto* rb = movement->RB.Get()) {
        rb->SetVelocity(Vec3(0.0f));
        rb->SetUseGravity(true);
    }
    if (auto* shooter = j.Shooter.Get()) shooter->CanShoot = true;
    jump->InShootingMode.SetValue(false);
    SetTimeScale(1.0f);
    // Looked up at the landing: the pool may register after this system.
    using Loomwork::Modules::Pool::MPool;
    if (auto* fx = jump->LandingFxTemplate.Get())
        if (MPool* pool = Loomwork::Core::ManagersCore::Managers::Resolve<MPool>())
            pool->Spawn(*fx, movement->Object().GetTransform().Position(),
                        Math::LookRotation(kUp, Vec3(0, 0, 1)));
    if (auto* indicators = j.Indicators.Get()) {
        indicators->ShowMI.OnNext();
        indicators->ShowHB.OnNext();
    }
    j.LastLanding = GameTime().UnscaledTotalTime();
    if (j.Health) j.InvulnerableLeft = jump->InvulnerabilityAfterJumpDuration;
    if (Trace::IsOpen())
        Trace::Write({{"type", "shotjump"},
                      {"event", "landed"},
                      {"marked", jump->EnemiesTargettedCount.Value()},
                      {"headshots", jump->HeadshotsCount}});
}

void ESPlayerShotJump::OnSystemUpdate() {
    // The slow-motion ramps and the stage run on real time: a pause holds them where they are.
    if (GameTime().Paused()) return;
    const float dt = GameTime().DeltaTime();
    for (Entity* entity : AffectedEntities()) {
        Jumper* j = Find(*entity);
        if (!j) continue;
        if (j->Flying) j->Elapsed += dt;
        if (j->InvulnerableLeft >= 0.0f) {
            j->InvulnerableLeft -= dt;
            if (j->InvulnerableLeft <= 0.0f) {
                j->InvulnerableLeft = -1.0f;
                if (auto* health = j->Health.Get()) health->Invulnerable.SetValue(false);
            }
        }
        Advance(*j);
    }
}

void ESPlayerShotJump::Advance(Jumper& j) {
    CPlayerShotJump* jump = j.Jump.Get();
    if (!jump) return;
    for (;;) {
        switch (j.Sequence) {
        case Phase::None:
            return;
        case Phase::WaitStart:
            if (j.Elapsed < jump->TimeSlowingStartAt) return;
            j.Sequence = Phase::WaitTarget;
            continue;
        case Phase::WaitTarget: {
            auto* targeting = j.Targeting.Get();
            if (!targeting || !targeting->CurrentTarget.Value()) return;
            // Too late into the leap: this jump has no slow motion.
            if (j.Elapsed > jump->CantStopTimeAfter) {
                j.Sequence = Phase::None;
                return;
            }
            if (auto* indicators = j.Indicators.Get()) indicators->HideHB.OnNext();
            j.CamRaised = true;
            jump->ActivateShotJumpCam.OnNext();
            if (_uipShotJumpScreenFx) {
                j.FxShown = true;
                RunParallel(_uipShotJumpScreenFx->Show(true));
            }
            _sounds.Play(JumpSounds::Kind::TimeSlow);
            j.Sequence = Phase::Slowing;
            j.Progress = 0.0f;
            return; // the ramp reports after each frame
        }
        case Phase::Slowing: {
            const bool done = RampStep(j.Progress, jump->TimeSlowDuration1);
            SetTimeScale(glm::mix(1.0f, jump->SlowedTimeScale, Math::Clamp01(j.Progress)));
            if (!done) return;
            j.Sequence = Phase::WaitStop;
            continue;
        }
        case Phase::WaitStop:
            if (j.Elapsed < jump->CantStopTimeAfter) return;
            j.Sequence = Phase::Stopping;
            j.Progress = 0.0f;
            return;
        case Phase::Stopping: {
            const bool done = RampStep(j.Progress, jump->TimeSlowDuration2);
            const float stopped = jump->TutorialJump ? 0.0f : jump->StoppedTimeScale;
            SetTimeScale(glm::mix(jump->SlowedTimeScale, stopped, Math::Clamp01(j.Progress)));
            if (done) BeginStage(j);
            return;
        }
        case Phase::Stage:
            // The tutorial's stage ends only when the tutorial says so.
            if (jump->TutorialJump) return;
            j.Progress += GameTime().UnscaledDeltaTime();
            if (j.Progress >= jump->StoppedTimeDuration) EndStage(j);
            return;
        case Phase::Resuming:
            // From 0, not from the stopped scale.
            if (RampStep(j.Progress, jump->TimeUnslowDuration)) j.Sequence = Phase::None;
            SetTimeScale(glm::mix(0.0f, 1.0f, Math::Clamp01(j.Progress)));
            return;
        }
    }
}

void ESPlayerShotJump::BeginStage(Jumper& j) {
    CPlayerShotJump* jump = j.Jump.Get();
    if (!jump) return;
    j.Sequence = Phase::Stage;
    j.Progress = 0.0f;
    jump->InShootingMode.SetValue(true);
    if (!jump->TutorialJump && _uipShotJumpTime) {
        j.TimeShown = true;
        _uipShotJumpTime->BindDuration(jump->StoppedTimeDuration);
        RunParallel(_uipShotJumpTime->Show(true));
    }
    if (Trace::IsOpen()) Trace::Write({{"type", "shotjump"}, {"event", "stage"}, {"active", true}});
}

void ESPlayerShotJump::EndStage(Jumper& j) {
    TakeDown(j);
    j.Sequence = Phase::Resuming;
    j.Progress = 0.0f;
}

void ESPlayerShotJump::TakeDown(Jumper& j) {
    CPlayerShotJump* jump = j.Jump.Get();
    if (j.Sequence == Phase::Stage) {
        if (Trace::IsOpen()) Trace::Write({{"type", "shotjump"}, {"event", "stage"}, {"active", false}});
        if (jump) jump->InShootingMode.SetValue(false);
    }
    if (j.TimeShown && _uipShotJumpTime) RunParallel(_uipShotJumpTime->Hide(true));
    if (j.FxShown && _uipShotJumpScreenFx) RunParallel(_uipShotJumpScreenFx->Hide(true));
    const bool camRaised = j.CamRaised;
    j.TimeShown = j.FxShown = j.CamRaised = false;
    if (camRaised && jump) jump->DeactivateShotJumpCam.OnNext();
}

void ESPlayerShotJump::ClearJump(Jumper& j) {
    // A slow motion cut short (the landing came first, or the entity left) takes down what it raised.
    TakeDown(j);
    j.Sequence = Phase::None;
    j.Progress = 0.0f;
    j.Flying = false;
    j.InvulnerableLeft = -1.0f;
}

} // namespace Ketch::Systems
