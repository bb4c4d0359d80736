#include "game/jump/ESPlayerShotJumpShooting.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "framework/ui/UIM.h"
#include "game/app/MCamera.h"
#include "game/app/MConfig.h"
#include "game/ui/UIPWriting.h"
#include "game/ui/UIWGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace Ketch::Systems {

using namespace Platform;
using Components::CEnemy;
using Components::CPlayerShotJump;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

namespace {
bool Contains(const std::vector<Ref<CEnemy>>& list, const CEnemy* enemy) {
    return std::any_of(list.begin(), list.end(), [enemy](const Ref<CEnemy>& e) { return e.Get() == enemy; });
}
} // namespace

void ESPlayerShotJumpShooting::Describe(Assets::Fields<ESPlayerShotJumpShooting>& f) {
    f.Field("_headshotWritingDelay", &ESPlayerShotJumpShooting::_headshotWritingDelay)
        .Field("_headshotText", &ESPlayerShotJumpShooting::_headshotText)
        .Field("_headLMask", &ESPlayerShotJumpShooting::_headLMask);
}

std::string ESPlayerShotJumpShooting::HeadshotCaption(const std::string& text, int headshots) {
    if (headshots <= 0) return {};
    if (headshots == 1) return text;
    return text + "\nX" + std::to_string(headshots);
}

Tasks::Task<> ESPlayerShotJumpShooting::OnSystemEnable() {
    using Loomwork::Core::UI::UIM;
    _sounds.Prepare();
    _camera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    auto* input = co_await Managers::ResolveAsync<Loomwork::Modules::Input::MInput>();
    _uiwGameplay = co_await UIM::ResolveUIEntityAsync<UI::UIWGameplay>();
    _uipWriting = co_await UIM::ResolveUIEntityAsync<UI::UIPWriting>();
    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    _config = config ? config->Core() : nullptr;
    _inputBindings.Clear();
    // One subscription for every stage; a tap counts only for a character in its stage.
    if (input)
        input->OnTapWithPosition
            .Subscribe([this](Vec2 screen) {
                for (Entity* entity : AffectedEntities())
                    if (Marker* m = Find(entity->Id()); m && m->InStage) OnTap(*m, screen);
            })
            .AddTo(_inputBindings);
}

ESPlayerShotJumpShooting::Marker* ESPlayerShotJumpShooting::Find(uint32_t id) {
    return id < _markers.size() && _markers[id].Registered ? &_markers[id] : nullptr;
}

void ESPlayerShotJumpShooting::OnEntityRegistered(Entity& entity) {
    auto* jump = entity.EComponent<CPlayerShotJump>();
    auto* shooter = entity.EComponent<Components::CBulletShooter>();
    if (!jump || !shooter) return;
    if (_markers.size() <= entity.Id()) _markers.resize(entity.Id() + 1);
    Marker& m = _markers[entity.Id()];
    m = Marker{};
    m.Registered = true;
    m.Jump = Ref<CPlayerShotJump>(jump);
    m.Shooter = Ref<Components::CBulletShooter>(shooter);
    // A stage marks at most MaxShots: the lists never grow during one.
    m.Queue.reserve(size_t(std::max(jump->MaxShots, 0)));
    m.Marked.reserve(size_t(std::max(jump->MaxShots, 0)));
    m.Headshots.reserve(size_t(std::max(jump->MaxShots, 0)));
    const uint32_t id = entity.Id();
    AddToEntityDisposable(entity, jump->InShootingMode.Subscribe([this, id](bool active) {
        if (Marker* mm = Find(id)) OnStage(*mm, active);
    }));
}

void ESPlayerShotJumpShooting::OnEntityUnregistered(Entity& entity) {
    if (Marker* m = Find(entity.Id())) *m = Marker{};
}

void ESPlayerShotJumpShooting::OnStage(Marker& m, bool active) {
    // Whatever the last stage left running stops here.
    m.InStage = false;
    m.Firing = false;
    if (active) {
        m.Queue.clear();
        m.Fired = 0;
        m.Marked.clear();
        m.Headshots.clear();
        m.InStage = true;
        return;
    }
    m.CaptionIn = std::max(_headshotWritingDelay, 0.0f);
    if (_config && !_config->ShotOnJumpEnd) return;
    if (_uiwGameplay) _uiwGameplay->HideAllShotMarks();
    m.Firing = true;
    m.NextShotIn = 0.0f; // the first shot goes at once
    OnSystemUpdateOne(m, 0.0f);
}

void ESPlayerShotJumpShooting::OnSystemUpdate() {
    const float dt = GameTime().DeltaTime();
    for (Entity* entity : AffectedEntities())
        if (Marker* m = Find(entity->Id())) OnSystemUpdateOne(*m, dt);
}

void ESPlayerShotJumpShooting::OnSystemUpdateOne(Marker& m, float dt) {
    if (m.CaptionIn >= 0.0f && dt > 0.0f) {
        m.CaptionIn -= dt;
        if (m.CaptionIn <= 0.0f) {
            m.CaptionIn = -1.0f;
            ShowCaption(m);
        }
    }
    if (!m.Firing) return;
    m.NextShotIn -= dt;
    CPlayerShotJump* jump = m.Jump.Get();
    const float interval = jump ? jump->ShotsInterval : 0.0f;
    while (m.Firing && m.NextShotIn <= 0.0f) {
        if (m.Fired >= m.Queue.size()) {
            m.Firing = false;
            return;
        }
        const Vec3 point = m.Queue[m.Fired++];
        if (auto* shooter = m.Shooter.Get()) shooter->ShootFastBulletToPoint.OnNext(point);
        _sounds.Play(JumpSounds::Kind::FastShot);
        m.NextShotIn += interval;
        if (interval <= 0.0f) m.NextShotIn = 0.0f;
    }
}

void ESPlayerShotJumpShooting::OnTap(Marker& m, Vec2 screen) {
    CPlayerShotJump* jump = m.Jump.Get();
    if (!jump) return;
    if (jump->TutorialJump && jump->DontShoot) return;
    const int maxShots = jump->MaxShots;
    if (int(m.Queue.size()) >= maxShots) {
        jump->StopShootingStage.OnNext();
        if (jump->TutorialJump) jump->FiredAllBullets.OnNext();
        return;
    }
    Render::Camera* cam = _camera ? _camera->MainCamera() : nullptr;
    if (!cam) return;
    Engine& engine = Object().GetEngine();
    const Vec2 size = engine.GetInput().ScreenSize();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const Vec2 viewport(screen.x / size.x, screen.y / size.y);
    const Render::Ray ray = cam->ViewportPointToRay(viewport);
    auto& physics = Physics::PhysicsWorld::Of(engine);
    Physics::RaycastHit hit;
    if (!physics.Raycast(ray.Origin, ray.Direction, hit, Physics::PhysicsWorld::kInfinity, jump->HitMask))
        return;

    CEnemy* enemy = hit.HitCollider ? hit.HitCollider->GetComponent<CEnemy>() : nullptr;
    bool head = false;
    if (enemy) {
        if (!Contains(m.Marked, enemy)) {
            m.Marked.emplace_back(enemy);
            jump->EnemiesTargettedCount.SetValue(int(m.Marked.size()));
        }
        // Only the head of the enemy the tap hit counts, not another one in line.
        Physics::RaycastHit headHit;
        // Heads are triggers that meet nothing, so the ray asks for triggers.
        head = physics.Raycast(ray.Origin, ray.Direction, headHit, Physics::PhysicsWorld::kInfinity,
                               _headLMask, Physics::QueryTriggers::Collide) &&
               headHit.FindComponentInParent<CEnemy>() == enemy;
        if (head && !Contains(m.Headshots, enemy)) {
            m.Headshots.emplace_back(enemy);
            jump->HeadshotsCount = int(m.Headshots.size());
        }
    }
    m.Queue.push_back(hit.Point);
    if (Trace::IsOpen())
        Trace::Write({{"type", "mark"},
                      {"enemy", enemy ? nlohmann::json(enemy->Object().Name()) : nlohmann::json(nullptr)},
                      {"head", head}});
    _sounds.Play(JumpSounds::Kind::Tick);
    if (!_config || _config->ShotOnJumpEnd) {
        if (_uiwGameplay) _uiwGameplay->ShowShotMarkAt(viewport);
    } else if (auto* shooter = m.Shooter.Get()) {
        shooter->ShootFastBulletToPoint.OnNext(hit.Point);
        _sounds.Play(JumpSounds::Kind::FastShot);
    }
    if (int(m.Queue.size()) >= maxShots) jump->StopShootingStage.OnNext();
}

void ESPlayerShotJumpShooting::ShowCaption(const Marker& m) {
    if (m.Headshots.empty() || !_uipWriting) return;
    const std::string caption = HeadshotCaption(_headshotText, int(m.Headshots.size()));
    Loomwork::Core::TaskExtension::RunParallel(_uipWriting->Show(caption));
}

} // namespace Ketch::Systems
