#include "game/opponents/ESFinishZone.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/operations/Operations.h"
#include "game/app/MGame.h"
#include "game/player/CPlayer.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CFinishZone;
using Loomwork::Core::ECS::Entity;

namespace {

template <class F> void ForEachFountain(CFinishZone& zone, F&& f) {
    for (auto& ps : zone.MoneyFountainsPS)
        if (Render::ParticleSystem* fountain = ps.Get()) f(*fountain);
}

} // namespace

void ESFinishZone::OnEntityRegistered(Entity& entity) {
    CFinishZone* zone = entity.EComponent<CFinishZone>();
    if (!zone) return;
    ForEachFountain(*zone, [](Render::ParticleSystem& ps) {
        ps.Stop(true, Render::ParticleStopBehavior::StopEmittingAndClear);
    });
    Physics::Collider* collider = zone->ZoneCollider.Get();
    if (!collider) {
        ELogError("the finish zone has no collider; it can never be reached", *zone);
        return;
    }
    // A sensor of the character does not count: only its solid body reaching the zone does.
    Ref<Entity> entityRef(entity);
    Ref<CFinishZone> zoneRef(*zone);
    AddToEntityDisposable(entity, collider->TriggerEntered()
                                      .First([](const Physics::TriggerContact& contact) {
                                          return contact.Other && !contact.OtherIsTrigger &&
                                                 contact.Other->GetComponent<Components::CPlayer>();
                                      })
                                      .Subscribe([this, entityRef, zoneRef](const Physics::TriggerContact&) {
                                          if (entityRef && zoneRef) OnPlayerEntered(*entityRef, *zoneRef);
                                      }));
}

void ESFinishZone::OnPlayerEntered(Entity& entity, CFinishZone& zone) {
    ForEachFountain(zone, [](Render::ParticleSystem& ps) { ps.Play(true); });
    Ref<Entity> entityRef(entity);
    Ref<CFinishZone> zoneRef(zone);
    const float rest = std::max(zone.FountainsDuration - kWinDelay, 0.0f);
    AddToEntityDisposable(entity, Rx::Timer(kWinDelay).Subscribe([this, entityRef, zoneRef, rest] {
        Loomwork::Core::TaskExtension::RunParallel(
            Loomwork::Core::OperationsCore::Operations::Run<AppManagers::OnPlayerWinOperation>());
        if (!entityRef || !zoneRef) return;
        auto stop = [zoneRef] {
            if (CFinishZone* z = zoneRef.Get())
                ForEachFountain(*z, [](Render::ParticleSystem& ps) {
                    ps.Stop(true, Render::ParticleStopBehavior::StopEmitting);
                });
        };
        if (rest <= 0.0f)
            stop();
        else
            AddToEntityDisposable(*entityRef, Rx::Timer(rest).Subscribe(stop));
    }));
}

} // namespace Ketch::Systems
