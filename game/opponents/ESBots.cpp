#include "game/opponents/ESBots.h"

#include "framework/core/managers/Managers.h"
#include "game/app/Events.h"
#include "game/app/MWorld.h"
#include "game/opponents/CEnemyView.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/math/MathFunctions.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>
#include <optional>

namespace Ketch::Systems {

using namespace Platform;
using Components::BehaviorState;
using Components::CBot;
using Components::CBulletShooter;
using Components::CDistanceToPlayer;
using Components::CEnemy;
using Components::COptimization;
using Components::CPlayer;
using Components::CRagdoll;
using Components::CTargeting;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

namespace {
float Sqr(float v) {
    return v * v;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Behaviour

struct ESBotBehavior::Bot {
    Ref<CBot> Brain;
    Ref<CTargeting> Targeting;
    Ref<CBulletShooter> Shooter;
    Ref<CDistanceToPlayer> Distance;
    Ref<SceneObject> Self;
    /// The state whose watches run; they run only while Armed. One per-frame watch and one
    /// subscription per stream serve every state for the bot's whole registration, so a change of
    /// state subscribes nothing (a fight changes states often).
    BehaviorState Bound = BehaviorState::Patrol;
    bool Armed = false;
    /// Counts binds, so that a bind cut short by a change made inside it arms nothing.
    uint32_t Generation = 0;
    bool Cycle = false; // the patrol route has more than one point
    size_t PatrolIndex = 0;
    uint32_t ChaseFrame = 0;
    double AgroDue = 0.0; // scaled time at which the notice ends in a chase

    bool Current(uint32_t generation) const { return Generation == generation; }
    bool Watching(BehaviorState state) const { return Armed && Bound == state; }
    void Arm(uint32_t generation) { Armed = Current(generation); }
    void SetState(BehaviorState state) {
        if (CBot* bot = Brain.Get()) bot->CurrentBehaviorState.SetValue(state);
    }
    float DistanceSqr() const {
        const CDistanceToPlayer* d = Distance.Get();
        return d ? d->DistanceToPlayerSqr : CDistanceToPlayer::kFar;
    }
    bool HasTarget() const {
        const CTargeting* t = Targeting.Get();
        return t && t->CurrentTarget.Value();
    }
    Vec3 Position() const { return Self ? Self->GetTransform().Position() : Vec3(0.0f); }
};

namespace {
constexpr double kTimeSlack = 1e-6; // as the frame timers compare

double ScaledNow() {
    return Engine::HasCurrent() ? Engine::Current().GetTime().TotalTime() : 0.0;
}
} // namespace

Tasks::Task<> ESBotBehavior::OnSystemEnable() {
    _world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    LifetimeDisposables.Add(_world->Player.Subscribe([this](CPlayer* player) {
        if (!player) return;
        _player = Ref<CPlayer>(player);
        _playerT = Ref<SceneObject>(player->Object());
    }));
}

bool ESBotBehavior::PlayerFollowable() const {
    const CPlayer* player = _player.Get();
    return player && !player->NotFollowable;
}

void ESBotBehavior::FacePlayer(Bot& b) const {
    const SceneObject* player = _playerT.Get();
    if (!player || !b.Self) return;
    Vec3 d = player->GetTransform().Position() - b.Self->GetTransform().Position();
    d.y = 0.0f;
    if (glm::length(d) > Math::kEpsilon) b.Self->GetTransform().SetRotation(Math::LookRotation(d, kUp));
}

void ESBotBehavior::OnEntityRegistered(Entity& entity) {
    auto b = std::make_shared<Bot>();
    CBot* bot = entity.EComponent<CBot>();
    CBulletShooter* shooter = entity.EComponent<CBulletShooter>();
    CTargeting* targeting = entity.EComponent<CTargeting>();
    b->Brain = Ref<CBot>(bot);
    b->Targeting = Ref<CTargeting>(targeting);
    b->Shooter = Ref<CBulletShooter>(shooter);
    b->Distance = Ref<CDistanceToPlayer>(entity.EComponent<CDistanceToPlayer>());
    b->Self = Ref<SceneObject>(entity.Object());
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([b] {
                              ++b->Generation;
                              b->Armed = false;
                          }));

    bot->CurrentBehaviorState.SetValue(BehaviorState::Patrol);

    // Each registration draws around the previous draw: the stored delay is the new centre.
    const float half = bot->FirstShotDelayRandomVariation * 0.5f;
    const float d = shooter->FirstShotDelay;
    shooter->FirstShotDelay = std::max(Random::Range(d - half, d + half), 0.0f);

    // The watches of every state, idle unless their state is bound (subscribed before the first
    // bind, so that bind's replays find them disarmed).
    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([this, b] { Watch(*b); }));
    AddToEntityDisposable(entity, bot->ReachedPathTarget.Subscribe([b] {
        CBot* c = b->Brain.Get();
        if (!c || !b->Watching(BehaviorState::Patrol) || !b->Cycle || c->PatrolRoutePoints.empty()) return;
        b->PatrolIndex = (b->PatrolIndex + 1) % c->PatrolRoutePoints.size();
        c->CurrentPathTarget.SetValue(c->PatrolRoutePoints[b->PatrolIndex]);
    }));
    AddToEntityDisposable(entity, targeting->CurrentTarget.Subscribe([b](const Ref<Components::CTarget>& t) {
        if (!t && b->Watching(BehaviorState::Shoot)) b->SetState(BehaviorState::Chase);
    }));

    AddToEntityDisposable(
        entity, bot->CurrentBehaviorState.Subscribe([this, b](BehaviorState state) { Bind(b, state); }));

    Ref<Entity> e(entity);
    AddToEntityDisposable(
        entity, _world->Player.AsObservable()
                    .First([](CPlayer* p) { return p != nullptr; })
                    .Subscribe([this, b, e](CPlayer* p) {
                        Ref<CPlayer> player(p);
                        Entity* en = e.Get();
                        if (!en) return;
                        AddToEntityDisposable(*en, Rx::EveryTick().First().Subscribe([this, b, e, player] {
                            auto* health = player ? player->GetComponent<Components::CHealth>() : nullptr;
                            Entity* en2 = e.Get();
                            if (!health || !en2) return;
                            AddToEntityDisposable(
                                *en2, health->Died.Subscribe([b] { b->SetState(BehaviorState::Patrol); }));
                        }));
                    }));
    AddToEntityDisposable(entity, AppManagers::Events::RoundFinished().Subscribe(
                                      [b](bool) { b->SetState(BehaviorState::Patrol); }));
}

void ESBotBehavior::Bind(const std::shared_ptr<Bot>& b, BehaviorState state) {
    ++b->Generation;
    b->Armed = false;
    b->Bound = state;
    if (Trace::IsOpen() && b->Self)
        Trace::Write(
            {{"type", "bot"}, {"name", b->Self->Name()}, {"state", Components::BehaviorStateName(state)}});
    switch (state) {
    case BehaviorState::Patrol:
        BindPatrolState(*b);
        break;
    case BehaviorState::AgroStart:
        BindAgroStartState(*b);
        break;
    case BehaviorState::Chase:
        BindChaseState(*b);
        break;
    case BehaviorState::Shoot:
        BindShootState(*b);
        break;
    }
}

void ESBotBehavior::Watch(Bot& b) {
    CBot* c = b.Brain.Get();
    if (!c || !b.Armed) return;
    switch (b.Bound) {
    case BehaviorState::Patrol:
        if (PlayerFollowable() && b.DistanceSqr() <= Sqr(c->AgroDist) && b.HasTarget())
            b.SetState(BehaviorState::AgroStart);
        break;
    case BehaviorState::AgroStart:
        FacePlayer(b);
        if (ScaledNow() + kTimeSlack >= b.AgroDue) b.SetState(BehaviorState::Chase);
        break;
    case BehaviorState::Chase: {
        // Re-planning towards the player on every third frame is enough for a runner.
        const uint32_t gen = b.Generation;
        if (b.ChaseFrame++ % 3 == 0)
            if (const SceneObject* player = _playerT.Get())
                c->CurrentPathTarget.SetValue(player->GetTransform().Position());
        if (!b.Current(gen)) return;
        const float d = b.DistanceSqr();
        if (d > Sqr(c->ChaseEndDist))
            b.SetState(BehaviorState::Patrol);
        else if (d < Sqr(c->ShootDist) && b.HasTarget())
            b.SetState(BehaviorState::Shoot);
        break;
    }
    case BehaviorState::Shoot:
        FacePlayer(b);
        if (b.DistanceSqr() > Sqr(c->ShootDist)) b.SetState(BehaviorState::Chase);
        break;
    }
}

void ESBotBehavior::BindPatrolState(Bot& b) {
    CBot* bot = b.Brain.Get();
    if (!bot) return;
    const uint32_t gen = b.Generation;
    if (CBulletShooter* s = b.Shooter.Get()) s->CanShoot = false;
    b.PatrolIndex = 0;
    b.Cycle = bot->PatrolRoutePoints.size() > 1;
    bot->CurrentPathTarget.SetValue(bot->PatrolRoutePoints.front());
    b.Arm(gen);
}

void ESBotBehavior::BindAgroStartState(Bot& b) {
    CBot* bot = b.Brain.Get();
    if (!bot) return;
    const uint32_t gen = b.Generation;
    if (CBulletShooter* s = b.Shooter.Get()) s->CanShoot = false;
    bot->CurrentPathTarget.SetValue(b.Position());
    bot->NoticedPlayer.OnNext();
    if (!b.Current(gen)) return;
    // Game time: the wait lengthens while the time scale is lowered.
    b.AgroDue = ScaledNow() + double(bot->AgroDelay);
    b.Arm(gen);
}

void ESBotBehavior::BindChaseState(Bot& b) {
    if (!b.Brain) return;
    const uint32_t gen = b.Generation;
    if (CBulletShooter* s = b.Shooter.Get()) s->CanShoot = false;
    b.ChaseFrame = 0;
    b.Arm(gen);
}

void ESBotBehavior::BindShootState(Bot& b) {
    CBot* bot = b.Brain.Get();
    if (!bot) return;
    const uint32_t gen = b.Generation;
    bot->CurrentPathTarget.SetValue(b.Position());
    if (CBulletShooter* s = b.Shooter.Get()) s->CanShoot = true;
    if (!b.Current(gen)) return;
    if (!b.HasTarget()) { // the target is already gone
        b.SetState(BehaviorState::Chase);
        return;
    }
    b.Arm(gen);
}

// ---------------------------------------------------------------------------------------------
// Movement

namespace {
struct Legs {
    Ref<CBot> Brain;
    bool Enabled = false;  // the agent may run: wanted points go to it
    bool Watching = false; // the arrival watch for the current point is armed
};

void Follow(Legs& legs, const Vec3& target) {
    CBot* c = legs.Brain.Get();
    Navigation::NavAgent* a = c ? c->NMAgent.Get() : nullptr;
    if (!a || !a->Enabled()) return;
    a->SetDestination(target);
    legs.Watching = true;
}
} // namespace

void ESBotMovement::OnEntityRegistered(Entity& entity) {
    CBot* bot = entity.EComponent<CBot>();
    auto legs = std::make_shared<Legs>();
    legs->Brain = Ref<CBot>(bot);
    // One watch and one binding for the bot's whole registration, armed per wanted point and while
    // the agent may run: a chasing bot changes its point every third frame and far bots switch their
    // agents often, and re-subscribing each time would allocate.
    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([legs] {
        CBot* c = legs->Brain.Get();
        if (!legs->Watching || !c) return;
        const Vec3 d = c->GetTransform().Position() - c->CurrentPathTarget.Value();
        if (glm::dot(d, d) > Sqr(c->PathReachedDist)) return;
        legs->Watching = false;
        c->ReachedPathTarget.OnNext();
    }));
    AddToEntityDisposable(entity, bot->CurrentPathTarget.Subscribe([legs](const Vec3& target) {
        if (legs->Enabled) Follow(*legs, target);
    }));
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([legs] { legs->Enabled = false; }));
    AddToEntityDisposable(entity, bot->NMAgentEnabled.Subscribe([legs](bool enabled) {
        CBot* c = legs->Brain.Get();
        if (!c) return;
        legs->Enabled = false;
        legs->Watching = false;
        Navigation::NavAgent* agent = c->NMAgent.Get();
        if (agent) agent->SetEnabled(enabled);
        if (!enabled) return;
        legs->Enabled = true;
        Follow(*legs, c->CurrentPathTarget.Value()); // a point set while it stood
    }));
}

void ESBotMovement::OnEntityUnregistered(Entity& entity) {
    if (CBot* bot = entity.EComponent<CBot>())
        if (Navigation::NavAgent* agent = bot->NMAgent.Get()) agent->SetSpeed(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Distance to the player

Tasks::Task<> ESDistanceToPlayer::OnSystemEnable() {
    _world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    LifetimeDisposables.Add(_world->Player.Subscribe([this](CPlayer* player) {
        if (player) _playerT = Ref<SceneObject>(player->Object());
    }));
}

void ESDistanceToPlayer::OnSystemUpdate() {
    const SceneObject* player = _playerT.Get();
    const Vec3 at = player ? player->GetTransform().Position() : Vec3(0.0f);
    for (Entity* entity : AffectedEntities()) {
        auto* d = entity->EComponent<CDistanceToPlayer>();
        if (!d) continue;
        if (!player) {
            d->DistanceToPlayerSqr = CDistanceToPlayer::kFar;
            continue;
        }
        const Vec3 v = at - entity->GetTransform().Position();
        d->DistanceToPlayerSqr = glm::dot(v, v);
    }
}

// ---------------------------------------------------------------------------------------------
// Switching far bots off

namespace {
/// A boolean watched every frame; acts when it differs from the last frame (the first counts).
struct Watch {
    std::optional<bool> Last;
    bool Changed(bool value) {
        if (Last && *Last == value) return false;
        Last = value;
        return true;
    }
};

struct Switches {
    Ref<COptimization> Optimization;
    Ref<CDistanceToPlayer> Distance;
    Ref<CDistanceToPlayer> RagdollDistance;
    Ref<CTargeting> Targeting;
    Ref<CBot> Brain;
    Watch RagdollFar, RagdollNear, TargetingFar, AgentFar;
};
} // namespace

void ESOptimization::OnEntityRegistered(Entity& entity) {
    auto s = std::make_shared<Switches>();
    s->Optimization = Ref<COptimization>(entity.EComponent<COptimization>());
    s->Distance = Ref<CDistanceToPlayer>(entity.EComponent<CDistanceToPlayer>());
    const auto& self = *entity.EComponent<COptimization>();

    const CRagdoll* ragdoll = entity.EComponent<CRagdoll>();
    const SceneObject* root = ragdoll ? ragdoll->RagdollRoot.Get() : nullptr;
    if (auto* d = root ? root->GetComponent<CDistanceToPlayer>() : nullptr)
        s->RagdollDistance = Ref<CDistanceToPlayer>(d);
    else
        ELogError("No CDistanceToPlayer component on cRagdoll.RagdollRoot", self);

    if (auto* targeting = entity.EComponent<CTargeting>())
        s->Targeting = Ref<CTargeting>(targeting);
    else
        ELogError("No CTargeting component on entity", self);

    const bool hasBot = entity.EComponent<CBot>() != nullptr;
    if (hasBot)
        s->Brain = Ref<CBot>(entity.EComponent<CBot>());
    else
        ELogError("No CBot component on entity", self);

    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([s] {
        COptimization* o = s->Optimization.Get();
        const CDistanceToPlayer* d = s->Distance.Get();
        if (!o || !d) return;
        if (const CDistanceToPlayer* r = s->RagdollDistance.Get()) {
            const bool far = r->DistanceToPlayerSqr >= Sqr(o->RagdollDisableDistance);
            if (s->RagdollFar.Changed(far) && far) o->DisableRagdoll.OnNext();
            const bool near = r->DistanceToPlayerSqr <= Sqr(o->RagdollEnableDistance);
            if (s->RagdollNear.Changed(near) && near) o->EnableRagdoll.OnNext();
        }
        if (CTargeting* t = s->Targeting.Get()) {
            const bool far = d->DistanceToPlayerSqr >= Sqr(o->TargetingDisableDistance);
            if (s->TargetingFar.Changed(far)) t->DisableTargeting = far;
        }
        if (CBot* b = s->Brain.Get()) {
            const bool far = d->DistanceToPlayerSqr >= Sqr(o->NavMeshAgentDisableDistance);
            if (s->AgentFar.Changed(far)) b->NMAgentEnabled.SetValue(!far);
        }
    }));
}

// ---------------------------------------------------------------------------------------------
// Death

void ESEnemyDeath::OnEntityRegistered(Entity& entity) {
    auto* health = entity.EComponent<Components::CHealth>();
    Ref<Entity> e(entity);
    AddToEntityDisposable(entity, health->Died.AsObservable().First().Subscribe([e] {
        Entity* en = e.Get();
        if (!en) return;
        if (CBot* bot = en->EComponent<CBot>()) {
            bot->NMAgentEnabled.SetValue(false);
            bot->Disable();
        }
        if (CEnemy* enemy = en->EComponent<CEnemy>()) enemy->IsDead = true;
        if (auto* view = en->EComponent<Components::CEnemyView>()) view->Disable();
    }));
    // A dead body far from the player rests as it lies, and falls on when the player comes back.
    auto* o = entity.EComponent<COptimization>();
    auto* ragdoll = entity.EComponent<CRagdoll>();
    if (!o || !ragdoll) return;
    Ref<CRagdoll> r(ragdoll);
    AddToEntityDisposable(entity, o->DisableRagdoll.Subscribe([r] {
        if (CRagdoll* c = r.Get(); c && c->ActiveRagdoll.Value()) c->SetBodiesKinematic(true, true);
    }));
    AddToEntityDisposable(entity, o->EnableRagdoll.Subscribe([r] {
        if (CRagdoll* c = r.Get(); c && c->ActiveRagdoll.Value()) c->SetBodiesKinematic(false, false);
    }));
}

} // namespace Ketch::Systems
