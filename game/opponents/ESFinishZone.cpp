#include "game/opponents/ESFinishZone.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/operations/Operations.h"
#include "game/app/MGame.h"
#include "game/player/CPlayer.h"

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

void StopFountains(CFinishZone& zone) {
    ForEachFountain(
        zone, [](Render::ParticleSystem& ps) { ps.Stop(true, Render::ParticleStopBehavior::StopEmitting); });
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
    // Room for the fountains' particles now, so the finish allocates nothing.
    ForEachFountain(*zone, [](Render::ParticleSystem& ps) { ps.Prepare(true); });
    if (Finish* f = FinishOf(entity))
        *f = {Ref<Entity>(entity), Ref<CFinishZone>(*zone)};
    else
        _finishes.push_back({Ref<Entity>(entity), Ref<CFinishZone>(*zone)});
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

void ESFinishZone::OnEntityUnregistered(Entity& entity) {
    for (size_t i = 0; i < _finishes.size(); ++i)
        if (_finishes[i].Self.Get() == &entity) {
            _finishes[i] = _finishes.back();
            _finishes.pop_back();
            return;
        }
}

ESFinishZone::Finish* ESFinishZone::FinishOf(const Entity& entity) {
    for (Finish& f : _finishes)
        if (f.Self.Get() == &entity) return &f;
    return nullptr;
}

void ESFinishZone::OnPlayerEntered(Entity& entity, CFinishZone& zone) {
    ForEachFountain(zone, [](Render::ParticleSystem& ps) { ps.Play(true); });
    if (Finish* f = FinishOf(entity)) f->WinDue = GameTime().TotalTime() + double(kWinDelay);
}

void ESFinishZone::OnSystemUpdate() {
    constexpr double kSlack = 1e-6; // as the timers allow
    const double now = GameTime().TotalTime();
    // By index and found again after the win sequence starts: it may change the zones.
    for (size_t i = 0; i < _finishes.size(); ++i) {
        Finish& f = _finishes[i];
        if (f.StopDue >= 0.0 && now + kSlack >= f.StopDue) {
            f.StopDue = -1.0;
            if (CFinishZone* z = f.Zone.Get()) StopFountains(*z);
        }
        if (f.WinDue < 0.0 || now + kSlack < f.WinDue) continue;
        f.WinDue = -1.0;
        const Ref<Entity> self = f.Self;
        const Ref<CFinishZone> zoneRef = f.Zone;
        Loomwork::Core::TaskExtension::RunParallel(
            Loomwork::Core::OperationsCore::Operations::Run<AppManagers::OnPlayerWinOperation>());
        CFinishZone* zone = zoneRef.Get();
        if (!self || !zone) continue;
        const float rest = std::max(zone->FountainsDuration - kWinDelay, 0.0f);
        if (rest <= 0.0f)
            StopFountains(*zone);
        else if (Finish* again = FinishOf(*self))
            again->StopDue = now + double(rest);
    }
}

} // namespace Ketch::Systems
