#include "game/player/ESBullets.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/MPool.h"
#include "game/player/CHealth.h"
#include "platform/core/Engine.h"
#include "platform/math/MathFunctions.h"
#include "platform/physics/PhysicsWorld.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CBullet;
using Components::CBulletHitTarget;
using Components::CHealth;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

namespace {
/// Casts past colliders that let the bullet through, a few at most in one step.
constexpr int kMaxPassThroughs = 4;
constexpr float kCastNudge = 1e-3f; // m past a collider the bullet flies through
} // namespace

Tasks::Task<> ESBullets::OnSystemEnable() {
    _returns.reserve(64); // a volley's worth, so the first return in play allocates nothing
    auto& physics = Physics::PhysicsWorld::Of(Object().GetEngine());
    _groundLayer = physics.NameToLayer("Ground");
    _obstacleLayer = physics.NameToLayer("Obstacle");
    _mPool = co_await Managers::ResolveAsync<Loomwork::Modules::Pool::MPool>();
}

ESBullets::Flight* ESBullets::FlightOf(const CBullet& bullet) {
    Entity* entity = bullet.GetEntity();
    return entity && entity->Id() < _flights.size() ? &_flights[entity->Id()] : nullptr;
}

void ESBullets::OnEntityRegistered(Entity& entity) {
    auto* bullet = entity.EComponent<CBullet>();
    if (!bullet) return;
    if (_flights.size() <= entity.Id()) _flights.resize(entity.Id() + 1);
    _flights[entity.Id()] = Flight{};
    if (_subscribed.size() <= entity.Id()) _subscribed.resize(entity.Id() + 1);
    Subscribed& s = _subscribed[entity.Id()];
    if (s.Bullet.Get() != bullet || !s.Bag) Subscribe(*bullet, entity);
    // A launch that came before the bullet was tracked counts now.
    if (bullet->Launched.Value()) Launch(*bullet);
}

void ESBullets::Subscribe(CBullet& bullet, Entity& entity) {
    Subscribed& s = _subscribed[entity.Id()];
    if (!s.Bag) s.Bag = std::make_unique<Rx::DisposableBag>();
    s.Bag->Clear(); // another bullet had this id before
    s.Bullet = Ref<CBullet>(&bullet);
    Ref<CBullet> b(&bullet);
    // Only while the bullet is tracked: a pooled one keeps its subscriptions while parked.
    auto tracked = [this, b] {
        const Entity* e = b ? b->GetEntity() : nullptr;
        return e && IsAffected(*e);
    };
    bullet.Launched
        .Subscribe([this, b, tracked](bool launched) {
            if (launched && tracked()) Launch(*b);
        })
        .AddTo(*s.Bag);
    if (Physics::Collider* collider = bullet.HitCollider.Get())
        collider->TriggerEntered()
            .Subscribe([this, b, tracked](const Physics::TriggerContact& c) {
                if (b && c.Other && !c.OtherIsTrigger && tracked()) OnContact(*b, *c.Other);
            })
            .AddTo(*s.Bag);
}

void ESBullets::OnEntityUnregistered(Entity& entity) {
    if (entity.Id() < _flights.size()) _flights[entity.Id()] = Flight{};
    if (auto* bullet = entity.EComponent<CBullet>())
        if (auto* body = bullet->RB.Get()) body->SetVelocity(Vec3(0.0f));
}

void ESBullets::Launch(CBullet& bullet) {
    Flight* flight = FlightOf(bullet);
    if (!flight) return;
    flight->State = Phase::Flying;
    flight->Age = 0.0f;
    if (auto* body = bullet.RB.Get()) body->SetVelocity(bullet.Direction * bullet.Velocity);
}

void ESBullets::OnSystemFixedUpdate() {
    const float dt = Engine::Current().GetTime().FixedDeltaTime();
    _returns.clear();
    for (Entity* entity : AffectedEntities()) {
        if (entity->Id() >= _flights.size()) continue;
        Flight& flight = _flights[entity->Id()];
        auto* bullet = entity->EComponent<CBullet>();
        if (!bullet || flight.State == Phase::Waiting) continue;
        if (flight.State == Phase::Ending) {
            flight.Age += dt;
            if (flight.Age >= kDespawnDelay) {
                flight.State = Phase::Waiting;
                _returns.push_back(&bullet->Object());
            }
            continue;
        }
        flight.Age += dt;
        if (flight.Age >= bullet->DespawnTime) {
            End(*bullet);
            PlayFx(*bullet, bullet->DisappearFxTemplate);
            continue;
        }
        Sweep(*bullet, dt);
    }
    for (SceneObject* o : _returns)
        if (_mPool) _mPool->Despawn(*o);
}

bool ESBullets::Sweep(CBullet& bullet, float dt) {
    auto& physics = Physics::PhysicsWorld::Of(bullet.Object().GetEngine());
    const Physics::LayerMask mask = physics.Settings().InteractionMask(bullet.Object().Layer());
    Vec3 from = bullet.GetTransform().Position();
    const Vec3 to = from + bullet.Direction * (bullet.Velocity * dt);
    for (int i = 0; i < kMaxPassThroughs; ++i) {
        Physics::RaycastHit hit;
        if (!physics.Linecast(from, to, hit, mask) || !hit.HitCollider) return false;
        if (hit.HitCollider == bullet.HitCollider.Get()) return false;
        if (OnContact(bullet, *hit.HitCollider)) {
            bullet.GetTransform().SetPosition(hit.Point);
            return true;
        }
        from = hit.Point + bullet.Direction * kCastNudge;
    }
    return false;
}

bool ESBullets::OnContact(CBullet& bullet, Physics::Collider& other) {
    Flight* flight = FlightOf(bullet);
    if (!flight || flight->State != Phase::Flying || other.IsTrigger()) return false;
    const int layer = other.Object().Layer();
    if (layer >= 0 && (layer == _groundLayer || layer == _obstacleLayer)) {
        End(bullet);
        PlayFx(bullet, bullet.HitFxTemplate);
        return true;
    }
    auto* target = other.FindComponentInParent<CBulletHitTarget>();
    if (!target || target == bullet.SourceCTarget.Get()) return false;
    if (auto* health = target->GetComponent<CHealth>(); health && health->Invulnerable.Value()) return false;
    target->Hit.OnNext(Components::BulletHitData{bullet.Damage});
    const auto* body = bullet.RB.Get();
    target->LastHitDirection = body ? body->Velocity() : bullet.Direction * bullet.Velocity;
    End(bullet);
    PlayFx(bullet, bullet.HitCharacterFxTemplate ? bullet.HitCharacterFxTemplate : bullet.HitFxTemplate);
    return true;
}

void ESBullets::End(CBullet& bullet) {
    if (Flight* flight = FlightOf(bullet)) {
        flight->State = Phase::Ending;
        flight->Age = 0.0f;
    }
    if (auto* view = bullet.ViewPart.Get()) view->SetActive(false);
    if (auto* collider = bullet.HitCollider.Get()) collider->SetEnabled(false);
    if (auto* trail = bullet.VisualEffectTrail.Get()) trail->Emitting = false;
    if (auto* fx = bullet.VisualEffect.Get())
        fx->Stop(true, Render::ParticleStopBehavior::StopEmittingAndClear);
}

void ESBullets::PlayFx(const CBullet& bullet, const Assets::TemplateRef<>& fx) {
    if (!fx || !_mPool) return;
    _mPool->Spawn(*fx, bullet.GetTransform().Position(), Math::LookRotation(-bullet.Direction, kUp));
}

} // namespace Ketch::Systems
