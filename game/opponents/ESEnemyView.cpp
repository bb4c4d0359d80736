#include "game/opponents/ESEnemyView.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MCamera.h"
#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidSkeleton.h"
#include "game/configs/Curves.h"
#include "game/opponents/CBot.h"
#include "game/opponents/CEnemy.h"
#include "game/player/CHealth.h"
#include "game/player/CTarget.h"
#include "game/player/CharacterView.h"
#include "game/player/CombatWiring.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Rig.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/math/MathFunctions.h"
#include "platform/render/Frustum.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/FrameStreams.h"
#include "platform/rx/ReactiveProperty.h"

#include <array>
#include <cmath>
#include <optional>

namespace Ketch::Components {

using namespace Platform;

void CEnemyView::Describe(Assets::Fields<CEnemyView>& f) {
    f.Field("Anim", &CEnemyView::Anim)
        .Field("BottomBodyTransform", &CEnemyView::BottomBodyTransform)
        .Field("UpperBodyTransform", &CEnemyView::UpperBodyTransform)
        .Field("RunThreshold", &CEnemyView::RunThreshold)
        .Field("StandardRunAnimationVelocity", &CEnemyView::StandardRunAnimationVelocity)
        .Field("FirstAnimationRandomDelay", &CEnemyView::FirstAnimationRandomDelay)
        .Field("HeadAimRig", &CEnemyView::HeadAimRig)
        .Field("HeadAimTarget", &CEnemyView::HeadAimTarget)
        .Field("TargetingRotationSpeed", &CEnemyView::TargetingRotationSpeed)
        .Field("AdditionalRunAimAngle", &CEnemyView::AdditionalRunAimAngle)
        .Field("AdditionalIdleAimAngle", &CEnemyView::AdditionalIdleAimAngle)
        .Field("AgroIndicatorO", &CEnemyView::AgroIndicatorO)
        .Field("AgroIndicatorViewRT", &CEnemyView::AgroIndicatorViewRT)
        .Field("AIAnimationStartDelay", &CEnemyView::AIAnimationStartDelay)
        .Field("AIMaxScale", &CEnemyView::AIMaxScale)
        .Field("AIScaleUpDuration", &CEnemyView::AIScaleUpDuration)
        .Field("AIScaleDownDuration", &CEnemyView::AIScaleDownDuration)
        .Field("AIShowDuration", &CEnemyView::AIShowDuration);
}

void CEnemyView::OnComponentCreation() {
    const auto* humanoid = HumanoidOf(Object());
    if (!humanoid) return;
    using S = Characters::HumanoidSkeleton;
    if (!Anim) Anim = Ref<Animation::Animator>(humanoid->Anim);
    if (!BottomBodyTransform && humanoid->Body) BottomBodyTransform = Ref<SceneObject>(humanoid->Body);
    if (!UpperBodyTransform)
        if (Transform* upper = humanoid->Bone(S::kUpperBody))
            UpperBodyTransform = Ref<SceneObject>(upper->Object());
    if (!HeadAimRig) HeadAimRig = Ref<Animation::Rig>(humanoid->HeadAimRig);
    if (!HeadAimTarget && humanoid->HeadAimTarget)
        HeadAimTarget = Ref<SceneObject>(humanoid->HeadAimTarget->Object());
}

} // namespace Ketch::Components

namespace Ketch::Systems {

using namespace Platform;
using Components::BehaviorState;
using Components::CBot;
using Components::CEnemyView;
using Components::CHealth;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;

namespace {
const int kSpeedHash = Animation::Animator::StringToHash("speed");
constexpr float kHeadHeight = 1.5f; // m above the aim target's feet that the head looks at

Vec3 Yawed(const Vec3& v, float degrees) {
    return glm::angleAxis(glm::radians(degrees), kUp) * v;
}

constexpr double kTimeSlack = 1e-6; // as the frame timers compare

double ScaledNow() {
    return Engine::Current().GetTime().TotalTime();
}

float CurveAt(const Math::AnimationCurve* curve, float t) {
    return curve ? curve->Evaluate(t) : std::min(t, 1.0f);
}

// The legs and the upper body turned apart about world up, to their present directions, and the
// head's aim point over the target (or ahead of the upper body).
void ApplyTurns(CEnemyView& v, const Transform& self) {
    v.TurnsPending = false;
    CharacterView::SetWorldYaw(v.BottomBodyTransform.Get(), v.CurrentBottomPartDir);
    CharacterView::SetWorldYaw(v.UpperBodyTransform.Get(), v.CurrentUpperPartDir);
    if (SceneObject* head = v.HeadAimTarget.Get()) {
        const SceneObject* aim = v.AimTargetT.Get();
        const Vec3 at = aim ? aim->GetTransform().Position() + Vec3(0.0f, kHeadHeight, 0.0f)
                            : self.Position() + Vec3(0.0f, kHeadHeight, 0.0f) + 5.0f * v.CurrentUpperPartDir;
        head->GetTransform().SetPosition(at);
    }
}
} // namespace

struct ESEnemyView::View {
    Ref<CEnemyView> V;
    Ref<CBot> Brain;
    Ref<CTargeting> Targeting;
    Ref<SceneObject> Self;
    Ref<Animation::Rig> ArmsRig; // the humanoid's arm aim, with the head in combat
    Rx::ReactiveProperty<bool> IsRunning{false};
    bool ReverseBottom = false;
    // Standing: the idle pose follows the combat state (the last one played).
    bool Standing = false;
    bool StandingInCombat = false;
    // Hit reactions: waiting for the reaction's clip to start, then the returns due (game time;
    // reactions that start on one clip return together).
    int HitsWaiting = 0;
    std::array<double, 4> HitReturns{};
    int HitReturnCount = 0;
    // The indicator's pop-up while Showing: the step it is in and the progress through it.
    bool Showing = false;
    uint64_t ShownFrame = 0; // a showing starts stepping on the frame after it began
    Ref<SceneObject> Scaled;
    int Step = 0;
    float Progress = 0.0f;
    const Math::AnimationCurve* FastIn = nullptr;
    const Math::AnimationCurve* SlowIn = nullptr;

    Animation::Animator* Anim() const {
        CEnemyView* v = V.Get();
        return v ? v->Anim.Get() : nullptr;
    }
    void SetHeadWeight(float w) const {
        if (CEnemyView* v = V.Get())
            if (Animation::Rig* rig = v->HeadAimRig.Get()) rig->Weight = w;
    }
    bool InCombat() const {
        const CBot* b = Brain.Get();
        return b && b->CurrentBehaviorState.Value() != BehaviorState::Patrol;
    }
};

void ESEnemyView::BindAnimatorTransitionRC(Entity& entity) {
    if (auto* view = entity.EComponent<CEnemyView>())
        AddToEntityDisposable(entity, CharacterView::ReportAnimatorTransitions(Ref<CEnemyView>(view)));
}

void ESEnemyView::BindAgroIndicator(Entity& entity) {
    auto* view = entity.EComponent<CEnemyView>();
    if (SceneObject* indicator = view->AgroIndicatorO.Get()) indicator->SetActive(false);
    auto s = std::make_shared<View>();
    s->V = Ref<CEnemyView>(view);
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([s] { s->Showing = false; }));
    if (auto* bot = entity.EComponent<CBot>())
        AddToEntityDisposable(entity, bot->NoticedPlayer.Subscribe([s] {
            if (CEnemyView* v = s->V.Get()) v->ShowAgroIndicator.OnNext();
        }));
    AddToEntityDisposable(entity, view->ShowAgroIndicator.Subscribe([s] {
        CEnemyView* v = s->V.Get();
        SceneObject* indicator = v ? v->AgroIndicatorO.Get() : nullptr;
        if (!indicator || indicator->ActiveSelf()) return;
        SceneObject* scaled = v->AgroIndicatorViewRT ? v->AgroIndicatorViewRT.Get() : indicator;
        scaled->GetTransform().SetLocalScale(Vec3(0.0f));
        indicator->SetActive(true);
        if (!s->FastIn) s->FastIn = Configs::Curves::FastIn();
        if (!s->SlowIn) s->SlowIn = Configs::Curves::SlowIn();
        s->Scaled = Ref<SceneObject>(scaled);
        s->Step = 0;
        s->Progress = 0.0f;
        s->Showing = true;
        s->ShownFrame = Engine::Current().GetTime().FrameCount();
    }));
    // One watch for the whole registration, idle between showings: a fight shows indicators often.
    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([s] {
        if (!s->Showing || Engine::Current().GetTime().FrameCount() == s->ShownFrame) return;
        CEnemyView* c = s->V.Get();
        SceneObject* o = s->Scaled.Get();
        if (!c || !o) {
            s->Showing = false;
            return;
        }
        const float dt = Engine::Current().GetTime().DeltaTime();
        struct Stage {
            float Duration, From, To;
            const Math::AnimationCurve* Curve;
            bool Wait;
        };
        const float m = c->AIMaxScale;
        const Stage stages[] = {
            {c->AIAnimationStartDelay, 0.0f, 0.0f, nullptr, true},
            {c->AIScaleUpDuration, 0.0f, m, s->FastIn, false},
            {c->AIScaleDownDuration, m, 1.0f, s->SlowIn, false},
            {c->AIShowDuration, 1.0f, 1.0f, nullptr, true},
            {c->AIScaleDownDuration, 1.0f, m, s->FastIn, false},
            {c->AIScaleUpDuration, m, 0.0f, s->SlowIn, false},
        };
        if (s->Step >= int(std::size(stages))) {
            s->Showing = false;
            if (SceneObject* indicator = c->AgroIndicatorO.Get()) indicator->SetActive(false);
            return;
        }
        const Stage& st = stages[s->Step];
        s->Progress += st.Duration > 0.0f ? dt / st.Duration : 1.0f;
        if (!st.Wait) {
            const float k = CurveAt(st.Curve, s->Progress);
            o->GetTransform().SetLocalScale(Vec3(st.From + (st.To - st.From) * k));
        }
        if (s->Progress >= 1.0f) {
            ++s->Step;
            s->Progress = 0.0f;
        }
    }));
}

void ESEnemyView::OnEntityRegistered(Entity& entity) {
    auto* view = entity.EComponent<CEnemyView>();
    auto* targeting = entity.EComponent<CTargeting>();
    auto* bot = entity.EComponent<CBot>();
    auto* health = entity.EComponent<CHealth>();
    BindAnimatorTransitionRC(entity);
    BindAgroIndicator(entity);
    auto s = std::make_shared<View>();
    s->V = Ref<CEnemyView>(view);
    s->Brain = Ref<CBot>(bot);
    s->Targeting = Ref<CTargeting>(targeting);
    s->Self = Ref<SceneObject>(entity.Object());
    if (const auto* humanoid = Components::HumanoidOf(entity.Object()))
        s->ArmsRig = Ref<Animation::Rig>(humanoid->AimRig);
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([s] {
                              s->Standing = false;
                              s->HitsWaiting = s->HitReturnCount = 0;
                          }));

    // Bots that came in together do not breathe in step.
    const float delay = Random::Range(view->FirstAnimationRandomDelay.x, view->FirstAnimationRandomDelay.y);
    AddToEntityDisposable(entity, Rx::Timer(delay).Subscribe([s] {
        if (Animation::Animator* anim = s->Anim(); anim && !s->IsRunning.Value())
            anim->Play("_idle_notInCombat", 0, 0.0f);
    }));

    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([s] {
        CEnemyView* v = s->V.Get();
        const CBot* b = s->Brain.Get();
        if (!v) return;
        const Navigation::NavAgent* agent = b ? b->NMAgent.Get() : nullptr;
        Vec3 velocity = agent ? agent->Velocity() : Vec3(0.0f);
        velocity.y = 0.0f;
        v->CurrentVelocity = velocity;
        const float speed = glm::length(velocity);
        const bool running = speed >= v->RunThreshold;
        s->IsRunning.SetValue(running);
        if (Animation::Animator* anim = v->Anim.Get()) {
            const float rate = speed / std::max(v->StandardRunAnimationVelocity, 1e-3f);
            anim->SetFloat(kSpeedHash, running ? (s->ReverseBottom ? -rate : rate) : 1.0f);
        }
    }));

    // Standing, the idle pose follows the combat state; running, the run plays whatever it is.
    auto idle = [s](bool combat) {
        s->StandingInCombat = combat;
        if (Animation::Animator* a = s->Anim())
            a->CrossFade(combat ? "_idle_inCombat" : "_idle_notInCombat", 0.5f);
    };
    AddToEntityDisposable(entity, s->IsRunning.Subscribe([s, idle](bool running) {
        s->Standing = false;
        Animation::Animator* anim = s->Anim();
        if (running) {
            if (anim) anim->CrossFade("_run", 0.1f);
            return;
        }
        if (!s->Brain) return;
        s->Standing = true;
        idle(s->InCombat());
    }));
    if (bot)
        AddToEntityDisposable(entity, bot->CurrentBehaviorState.Subscribe([s, idle](BehaviorState st) {
            const bool combat = st != BehaviorState::Patrol;
            if (s->Standing && combat != s->StandingInCombat) idle(combat);
        }));

    if (targeting)
        AddToEntityDisposable(entity,
                              targeting->CurrentTarget.Subscribe([s](const Ref<Components::CTarget>& t) {
                                  if (CEnemyView* v = s->V.Get())
                                      v->AimTargetT = t ? Ref<SceneObject>(t->Object()) : Ref<SceneObject>();
                              }));

    const Vec3 forward = entity.GetTransform().Forward();
    view->TargetUpperPartDir = view->TargetBottomPartDir = forward;
    view->CurrentUpperPartDir = view->CurrentBottomPartDir = forward;

    if (_views.size() <= entity.Id()) _views.resize(entity.Id() + 1);
    _views[entity.Id()] = s;

    if (health)
        AddToEntityDisposable(entity, health->DealDamage.Subscribe([s](float) {
            if (CEnemyView* v = s->V.Get()) v->PlayHitReaction.OnNext();
        }));

    // A reaction returns to the bot's state just before its clip ends: the clip is known once the
    // animator starts the next transition. Watches for the whole registration, so hits subscribe
    // nothing.
    AddToEntityDisposable(entity, view->PlayHitReaction.Subscribe([s] {
        if (!s->V) return;
        ++s->HitsWaiting;
        s->SetHeadWeight(0.0f);
        if (Animation::Animator* a = s->Anim())
            a->CrossFadeInFixedTime(s->IsRunning.Value() ? "_hitReaction_run" : "_hitReaction_idle", 0.1f);
    }));
    AddToEntityDisposable(entity, view->AnimatorTransition.Subscribe([s](const Animation::ClipPtr& clip) {
        if (s->HitsWaiting == 0) return;
        s->HitsWaiting = 0;
        if (!clip) return;
        const double due = ScaledNow() + double(std::max(clip->Length - kHitReturnEarly, 0.0f));
        if (s->HitReturnCount < int(s->HitReturns.size())) s->HitReturns[size_t(s->HitReturnCount++)] = due;
    }));
    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([s] {
        for (int i = 0; i < s->HitReturnCount;) {
            if (ScaledNow() + kTimeSlack < s->HitReturns[size_t(i)]) {
                ++i;
                continue;
            }
            s->HitReturns[size_t(i)] = s->HitReturns[size_t(--s->HitReturnCount)];
            s->SetHeadWeight(1.0f);
            if (Animation::Animator* a = s->Anim())
                a->CrossFadeInFixedTime(s->IsRunning.Value() ? "_run" : "_idle_inCombat", 0.2f);
        }
    }));

    // The head aim follows the combat state for the whole registration, whatever the legs do.
    if (bot)
        AddToEntityDisposable(entity,
                              bot->CurrentBehaviorState.AsObservable()
                                  .Select([](BehaviorState st) { return st != BehaviorState::Patrol; })
                                  .DistinctUntilChanged()
                                  .Subscribe([s](bool combat) {
                                      s->SetHeadWeight(combat ? 1.0f : 0.0f);
                                      if (Animation::Rig* arms = s->ArmsRig.Get())
                                          arms->Weight = combat ? 1.0f : 0.0f;
                                  }));
}

Tasks::Task<> ESEnemyView::OnSystemEnable() {
    // After the entities' late-tick pass, as a watch per bot would run: a bot that left this frame
    // is not turned.
    Rx::EveryLateTick().Subscribe([this] { TurnAll(); }).AddTo(LifetimeDisposables);
    co_return;
}

void ESEnemyView::TurnAll() {
    const float dt = Engine::Current().GetTime().DeltaTime();
    for (Entity* entity : AffectedEntities()) {
        View* view = entity->Id() < _views.size() ? _views[entity->Id()].get() : nullptr;
        if (!view) continue;
        View& s = *view;
        CEnemyView* v = s.V.Get();
        const SceneObject* self = s.Self.Get();
        if (!v || !self) continue;
        const bool running = s.IsRunning.Value();
        const Vec3 rootForward = self->GetTransform().Forward();
        s.ReverseBottom = false;
        const SceneObject* aim = v->AimTargetT.Get();
        if (!aim) {
            if (running) {
                v->TargetUpperPartDir = Yawed(v->CurrentVelocity, v->AdditionalRunAimAngle);
                v->TargetBottomPartDir = v->CurrentVelocity;
            } else {
                v->TargetUpperPartDir = v->TargetBottomPartDir = rootForward;
            }
        } else {
            const SceneObject* upper = v->UpperBodyTransform.Get();
            const Vec3 from = upper ? upper->GetTransform().Position() : self->GetTransform().Position();
            const Vec3 d = aim->GetTransform().Position() - from;
            v->TargetUpperPartDir = Yawed(d, running ? v->AdditionalRunAimAngle : v->AdditionalIdleAimAngle);
            if (running) {
                v->TargetBottomPartDir = v->CurrentVelocity;
                if (Math::Angle(v->TargetUpperPartDir, v->TargetBottomPartDir) > 90.0f)
                    s.ReverseBottom = true;
            } else {
                v->TargetBottomPartDir = v->TargetUpperPartDir;
            }
        }
        const float step = dt * v->TargetingRotationSpeed;
        v->CurrentUpperPartDir =
            Math::RotateTowards(v->CurrentUpperPartDir, v->TargetUpperPartDir, step, 1.0f);
        v->CurrentBottomPartDir = Math::RotateTowards(
            v->CurrentBottomPartDir, s.ReverseBottom ? -v->TargetBottomPartDir : v->TargetBottomPartDir,
            2.0f * step, 2.0f);
        // A bot posed now and then (nobody sees it, nothing reads its bones) is left unturned: the
        // turns, from directions that kept turning meanwhile, come before it is posed in full again.
        if (const Animation::Animator* anim = v->Anim.Get(); anim && anim->PoseInterval() > 1) {
            v->TurnsPending = true;
            continue;
        }
        ApplyTurns(*v, self->GetTransform());
    }
}

void ESEnemyView::OnSystemUpdate() {
    // A sphere round the standing body, gun and raised arms included.
    constexpr float kBodyCentre = 1.0f, kBodyRadius = 1.4f;
    std::optional<Render::Frustum> view;
    if (auto* cameras = Loomwork::Core::ManagersCore::Managers::Resolve<AppManagers::MCamera>())
        if (const Render::Camera* camera = cameras->MainCamera(); camera && camera->IsActive())
            view.emplace(camera->ViewProjectionMatrix());
    for (Entity* entity : AffectedEntities()) {
        auto* v = entity->EComponent<CEnemyView>();
        Animation::Animator* anim = v ? v->Anim.Get() : nullptr;
        if (!anim) continue;
        // A fight reads the bones (the muzzles, the head, the pose a ragdoll falls from): within
        // any gun's reach of the player, or with a target, posed every frame wherever it is.
        const CBot* bot = entity->EComponent<CBot>();
        const CTargeting* targeting = entity->EComponent<CTargeting>();
        const auto* distance = entity->EComponent<Components::CDistanceToPlayer>();
        const bool fighting = (bot && bot->CurrentBehaviorState.Value() != BehaviorState::Patrol) ||
                              (targeting && targeting->CurrentTarget.Value()) ||
                              (distance && distance->DistanceToPlayerSqr <= kFightReach * kFightReach);
        const Vec3 centre = entity->GetTransform().Position() + Vec3(0.0f, kBodyCentre, 0.0f);
        const bool seen = !view || view->IntersectsSphere(centre, kBodyRadius);
        anim->SetPoseInterval(seen || fighting ? 1 : kUnseenPoseInterval);
        // Back in view or in a fight: the coming pose's rigs aim from the turned body at once.
        if (v->TurnsPending && anim->PoseInterval() == 1) ApplyTurns(*v, entity->GetTransform());
    }
}

void ESEnemyView::OnEntityUnregistered(Entity& entity) {
    if (entity.Id() < _views.size()) _views[entity.Id()].reset();
    if (auto* view = entity.EComponent<CEnemyView>())
        if (SceneObject* indicator = view->AgroIndicatorO.Get()) indicator->SetActive(false);
}

} // namespace Ketch::Systems
