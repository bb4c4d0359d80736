#include "game/opponents/ESMoney.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/pool/MPool.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "game/configs/Curves.h"
#include "game/player/CPlayer.h"
#include "platform/core/Trace.h"
#include "platform/math/Math.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Awaitables.h"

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
    Ref<CDistanceToPlayer> distanceRef(*distance);
    auto flight = std::make_shared<Tasks::RoutineHandle>();
    AddToEntityDisposable(entity, Rx::EveryTick()
                                      .First([this, moneyRef, distanceRef] {
                                          const CMoney* m = moneyRef.Get();
                                          const CDistanceToPlayer* d = distanceRef.Get();
                                          return m && d && _playerT && m->PickUpRange > 0.0f &&
                                                 !_world->LevelLoaded.Value() &&
                                                 d->DistanceToPlayerSqr <= m->PickUpRange * m->PickUpRange;
                                      })
                                      .Subscribe([this, moneyRef, flight] {
                                          CMoney* m = moneyRef.Get();
                                          SceneObject* player = _playerT.Get();
                                          if (!m || !player) return;
                                          *flight = Tasks::StartRoutine(
                                              *m, PullTo(m->Object().GetTransform(), player->GetTransform(),
                                                         m->PullTime, m->PullHeight, m->PullHeightOffset));
                                      }));
    AddToEntityDisposable(entity, Rx::Subscription::FromAction([flight] { flight->Stop(); }));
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

Tasks::Routine ESMoney::PullTo(Transform& source, Transform& target, float duration, float height,
                               float heightOffset) {
    Ref<SceneObject> sourceRef(source.Object());
    Ref<SceneObject> targetRef(target.Object());
    const double startTime = GameTime().TotalTime();
    const Vec3 start = source.Position();
    const float endHeight = target.Position().y + heightOffset;
    const float topHeight = endHeight + height;
    const Math::AnimationCurve* curve = Configs::Curves::SlowIn();
    co_await Tasks::NextFrame();
    for (;;) {
        SceneObject* s = sourceRef.Get();
        SceneObject* t = targetRef.Get();
        if (!s || !t) co_return;
        const float k = duration > 0.0f ? float(GameTime().TotalTime() - startTime) / duration : 2.0f;
        const float y = k < 0.5f ? glm::mix(start.y, topHeight, std::clamp(2.0f * k, 0.0f, 1.0f))
                                 : glm::mix(topHeight, endHeight, std::clamp(2.0f * (k - 0.5f), 0.0f, 1.0f));
        const float f = std::clamp(curve ? curve->Evaluate(k) : k, 0.0f, 1.0f);
        const Vec3 to = t->GetTransform().Position();
        s->GetTransform().SetPosition({start.x + (to.x - start.x) * f, y, start.z + (to.z - start.z) * f});
        if (k > 1.0f) co_return;
        co_await Tasks::NextFrame();
    }
}

} // namespace Ketch::Systems
