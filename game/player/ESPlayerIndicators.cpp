#include "game/player/ESPlayerIndicators.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayerIndicators;
using Loomwork::Core::ECS::Entity;

void ESPlayerIndicators::OnEntityRegistered(Entity& entity) {
    auto* indicators = entity.EComponent<CPlayerIndicators>();
    if (!indicators) return;
    if (_fades.size() <= entity.Id()) _fades.resize(entity.Id() + 1);
    _fades[entity.Id()] = Fades{};
    Ref<Entity> e(entity);
    auto fade = [this, e](bool arrow, float to) {
        return [this, e, arrow, to] {
            if (const Entity* en = e.Get()) Fade(*en, arrow, to);
        };
    };
    AddToEntityDisposable(entity, indicators->ShowMI.Subscribe(fade(true, 1.0f)));
    AddToEntityDisposable(entity, indicators->HideMI.Subscribe(fade(true, 0.0f)));
    AddToEntityDisposable(entity, indicators->ShowHB.Subscribe(fade(false, 1.0f)));
    AddToEntityDisposable(entity, indicators->HideHB.Subscribe(fade(false, 0.0f)));
}

void ESPlayerIndicators::OnEntityUnregistered(Entity& entity) {
    if (entity.Id() < _fades.size()) _fades[entity.Id()] = Fades{};
}

void ESPlayerIndicators::Fade(const Entity& entity, bool arrow, float to) {
    auto* indicators = entity.EComponent<CPlayerIndicators>();
    if (!indicators || entity.Id() >= _fades.size()) return;
    Fades& fades = _fades[entity.Id()];
    if (arrow) {
        const Render::SpriteRenderer* sprite = indicators->MovementIndicatorSR.Get();
        if (!sprite) return;
        fades.Arrow.Start(sprite->GetColor().a, to, indicators->MIFadeDuration, Tasks::StepClock::Unscaled);
    } else {
        const UI::CanvasGroup* group = indicators->HealthBarCG.Get();
        if (!group) return;
        fades.Bar.Start(group->Alpha, to, indicators->HBFadeDuration, Tasks::StepClock::Unscaled);
    }
    Apply(*indicators, fades);
}

void ESPlayerIndicators::Apply(CPlayerIndicators& indicators, const Fades& fades) {
    if (Render::SpriteRenderer* sprite = indicators.MovementIndicatorSR.Get();
        sprite && fades.Arrow.SteppedFrame >= 0) {
        Color c = sprite->GetColor();
        c.a = fades.Arrow.Value;
        sprite->SetColor(c);
    }
    if (UI::CanvasGroup* group = indicators.HealthBarCG.Get(); group && fades.Bar.SteppedFrame >= 0)
        group->Alpha = fades.Bar.Value;
}

void ESPlayerIndicators::OnSystemUpdate() {
    for (Entity* entity : AffectedEntities()) {
        if (entity->Id() >= _fades.size()) continue;
        Fades& fades = _fades[entity->Id()];
        if (!fades.Arrow.Running && !fades.Bar.Running) continue;
        auto* indicators = entity->EComponent<CPlayerIndicators>();
        if (!indicators) continue;
        fades.Arrow.Step();
        fades.Bar.Step();
        Apply(*indicators, fades);
    }
}

} // namespace Ketch::Systems
