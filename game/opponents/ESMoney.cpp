#include "game/opponents/ESMoney.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/MPool.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "game/configs/Curves.h"
#include "game/player/CPlayer.h"
#include "game/player/PoolWarmup.h"
#include "platform/core/Trace.h"
#include "platform/math/Math.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CDistanceToPlayer;
using Components::CMoney;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

Tasks::Task<> ESMoney::OnSystemEnable() {
    _game = co_await Managers::ResolveAsync<AppManagers::MGame>();
    _world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    _pool = co_await Managers::ResolveAsync<Loomwork::Modules::Pool::MPool>();
    LifetimeDisposables.Add(_world->Player.Subscribe([this](Components::CPlayer* player) {
        _playerT = player ? Ref<SceneObject>(player->Object()) : Ref<SceneObject>();
    }));
    // Pickups come in runs: a few effects can be out at once.
    constexpr int kPickUpFxOut = 8;
    LifetimeDisposables.Add(_world->WarmingPools.Subscribe([this](Components::PoolWarmup* warmup) {
        const AppManagers::LevelData* level = _world->CurrentLevel.Value();
        if (!warmup || !level) return;
        std::vector<CMoney*> money;
        level->Object().GetComponentsInChildren(money, true);
        for (const CMoney* m : money)
            warmup->Add(m->PickUpFxTemplate, 1, kPickUpFxOut);
    }));
}

void ESMoney::OnEntityRegistered(Entity& entity) {
    CMoney* money = entity.EComponent<CMoney>();
    CDistanceToPlayer* distance = entity.EComponent<CDistanceToPlayer>();
    if (!money || !distance) return;
    Ref<Entity> entityRef(entity);
    Ref<CMoney> moneyRef(*money);
    if (Physics::Collider* trigger = money->ActivationCollider.Get())
        AddToEntityDisposable(entity,
                              trigger->TriggerEntered()
                                  .First([](const Physics::TriggerContact& contact) {
                                      return contact.Other &&
                                             contact.Other->Object().GetComponent<Components::CPlayer>();
                                  })
                                  .Subscribe([this, entityRef, moneyRef](const Physics::TriggerContact&) {
                                      if (entityRef && moneyRef) Collect(*entityRef, *moneyRef);
                                  }));
    else
        ELogError("the pickup has no activation collider; it can never be collected", *money);

    // A zero range never attracts: only a touch collects the pickup. Nor does a level still waiting
    // under the menu: the round's money starts from zero when the round does.
    money->Flight = {};
    Ref<CDistanceToPlayer> distanceRef(*distance);
    AddToEntityDisposable(entity, Rx::EveryTick()
                                      .First([this, moneyRef, distanceRef] {
                                          const CMoney* m = moneyRef.Get();
                                          const CDistanceToPlayer* d = distanceRef.Get();
                                          return m && d && _playerT && m->PickUpRange > 0.0f &&
                                                 !_world->LevelLoaded.Value() &&
                                                 d->DistanceToPlayerSqr <= m->PickUpRange * m->PickUpRange;
                                      })
                                      .Subscribe([this, moneyRef] {
                                          CMoney* m = moneyRef.Get();
                                          SceneObject* player = _playerT.Get();
                                          if (!m || !player) return;
                                          StartFlight(m->Flight, m->GetTransform(), player->GetTransform(),
                                                      m->PullTime, m->PullHeight, m->PullHeightOffset);
                                      }));
}

void ESMoney::OnSystemUpdate() {
    for (Entity* entity : AffectedEntities())
        if (CMoney* m = entity->EComponent<CMoney>(); m && m->Flight.Flying)
            m->Flight.Flying = StepFlight(m->Flight, m->GetTransform());
}

void ESMoney::Collect(Entity& entity, CMoney& money) {
    if (_game)
        _game->AdditionalRoundReward.SetValue(_game->AdditionalRoundReward.Value() + money.MoneyAmount);
    const Vec3 at = money.Object().GetTransform().Position();
    if (Trace::IsOpen())
        Trace::Write({{"type", "pickup"}, {"name", entity.Object().Name()}, {"amount", money.MoneyAmount}});
    if (_pool && money.PickUpFxTemplate.Get())
        _pool->Spawn(*money.PickUpFxTemplate.Get(), at, Quat(1, 0, 0, 0));
    if (money.PoolVariant && _pool)
        _pool->Despawn(entity.Object());
    else
        Engine::Current().Destroy(entity.Object());
}

void ESMoney::StartFlight(Components::MoneyFlight& flight, const Transform& source, const Transform& target,
                          float duration, float height, float heightOffset) {
    flight.Flying = true;
    flight.StartFrame = GameTime().FrameCount();
    flight.StartTime = GameTime().TotalTime();
    flight.Duration = duration;
    flight.Start = source.Position();
    flight.EndHeight = target.Position().y + heightOffset;
    flight.TopHeight = flight.EndHeight + height;
    flight.Target = Ref<SceneObject>(target.Object());
}

bool ESMoney::StepFlight(Components::MoneyFlight& flight, Transform& source) {
    if (!flight.Flying) return false;
    if (GameTime().FrameCount() == flight.StartFrame) return true;
    const SceneObject* t = flight.Target.Get();
    if (!t) return false;
    const Math::AnimationCurve* curve = Configs::Curves::SlowIn();
    const float k =
        flight.Duration > 0.0f ? float(GameTime().TotalTime() - flight.StartTime) / flight.Duration : 2.0f;
    const Vec3& start = flight.Start;
    const float y =
        k < 0.5f ? glm::mix(start.y, flight.TopHeight, std::clamp(2.0f * k, 0.0f, 1.0f))
                 : glm::mix(flight.TopHeight, flight.EndHeight, std::clamp(2.0f * (k - 0.5f), 0.0f, 1.0f));
    const float f = std::clamp(curve ? curve->Evaluate(k) : k, 0.0f, 1.0f);
    const Vec3 to = t->GetTransform().Position();
    source.SetPosition({start.x + (to.x - start.x) * f, y, start.z + (to.z - start.z) * f});
    return k <= 1.0f;
}

} // namespace Ketch::Systems
