#include "game/boot/AutoPlayer.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "framework/ui/UIManager.h"
#include "game/app/MCamera.h"
#include "game/app/MWorld.h"
#include "game/opponents/CEnemy.h"
#include "game/opponents/CFinishZone.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "game/ui/UIPTutorial.h"
#include "game/ui/UIWGameplay.h"
#include "game/ui/UIWMain.h"
#include "game/ui/UIWRoundEnd.h"
#include "platform/core/Engine.h"
#include "platform/math/MathFunctions.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace Ketch::Boot {

using namespace Platform;
using namespace Ketch::AppManagers;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Core::UI::UIManager;

namespace {
constexpr int kPointerId = 7;       // any id a real finger is unlikely to use
constexpr double kMenuSettle = 0.8; // seconds a screen shows before the player acts on it
constexpr double kRoundEndSettle = 1.2;
constexpr double kGameplaySettle = 0.5;
constexpr double kPathInterval = 0.25; // how often the route is planned again
constexpr float kWaypointReach = 0.3f; // metres: a corner this close counts as passed
constexpr float kLowHealth = 0.45f;    // of the maximum: below it the player lets its guns finish a fight
constexpr float kSameFloor = 0.6f;   // metres of height between the player and a target its level shots reach
constexpr int kSwipeFrames = 3;      // a quick flick
constexpr float kSwipeLength = 0.6f; // of the screen width, past the swipe threshold
constexpr double kJumpPause = 2.5;   // real s between the jumps it tries
constexpr float kMarkRange = 25.0f;  // m: enemies this near are worth a mark
constexpr int kMarksPerEnemy = 2;    // one fast bullet does not kill a full-health enemy
constexpr float kHeadHeight = 1.62f; // m above an enemy's feet
constexpr size_t kListRoom = 128;    // enemies in a level and route corners; lists grow past it if need be

// Where the thumb lands: centre, in the lower third of a portrait screen.
Vec2 ThumbPoint(Vec2 screen) {
    return {screen.x * 0.5f, screen.y * 0.28f};
}

// Centre of a UI element in window pixels.
bool ScreenCentre(const Platform::UI::RectTransform& rect, Vec2& out) {
    auto* canvas = rect.Object().GetComponentInParent<Platform::UI::Canvas>();
    auto* ui = Platform::UI::UISystem::Current();
    if (!canvas || !ui) return false;
    out = ui->CanvasToScreen(*canvas, rect.CanvasRect().Centre());
    return true;
}

// Hurt and facing an enemy, a player who knows the game stands and lets its guns work rather than
// running on into more fire; it runs on once the enemy is down. Guns fire level, so an enemy on
// another floor (up on a walkway, down below a ramp) is not waited for: it could never go down.
bool HurtAndFacingAnEnemy() {
    auto* world = Managers::Resolve<MWorld>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    if (!player) return false;
    const auto* health = player->GetComponent<Components::CHealth>();
    const auto* targeting = player->GetComponent<Components::CTargeting>();
    const Components::CTarget* target = targeting ? targeting->CurrentTarget.Value().Get() : nullptr;
    return health && target &&
           std::abs(target->GetTransform().Position().y - player->GetTransform().Position().y) < kSameFloor &&
           health->CurrentHealthAmount.Value() < kLowHealth * health->MaxHealth;
}

// A leap a player who knows the game would take: no wall or block between here and the landing
// (walls are lower than the arc, so a leap along a turn would fly over them off the course; a gap
// is fine), and a floor under the landing point.
bool LandsOnTheCourse(Engine& engine, Vec3 from, Vec3 direction, float distance) {
    direction.y = 0.0f;
    if (glm::length(direction) < 1e-4f) return false;
    direction = glm::normalize(direction);
    auto& physics = Physics::PhysicsWorld::Of(engine);
    const int ground = physics.NameToLayer("Ground");
    const Physics::LayerMask solid =
        Physics::MaskOf(ground) | Physics::MaskOf(physics.NameToLayer("Obstacle"));
    if (physics.Raycast(from + Vec3(0.0f, 0.5f, 0.0f), direction, distance + 0.6f, solid)) return false;
    Physics::RaycastHit below;
    return physics.Raycast(from + direction * distance + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f),
                           below, 3.0f, solid) &&
           below.HitCollider && below.HitCollider->Layer() == ground;
}

} // namespace

// Room up front: the lists must not grow in steady play.
AutoPlayer::AutoPlayer() {
    _marked.reserve(kListRoom);
    _enemies.reserve(kListRoom);
    _path.Corners.reserve(kListRoom);
}

Vec2 AutoPlayer::StickFor(Vec3 cameraForward, Vec3 direction) {
    cameraForward.y = 0.0f;
    direction.y = 0.0f;
    if (glm::length(cameraForward) < 1e-4f || glm::length(direction) < 1e-4f) return Vec2(0.0f);
    // The run direction is the camera's flattened forward turned about world up by the stick's
    // angle from screen up, so the stick's angle is the turn from the camera's view to the route.
    float angle = glm::radians(Math::SignedAngle(cameraForward, direction, kUp));
    return {std::sin(angle), std::cos(angle)};
}

void AutoPlayer::Press(Engine& engine, Vec2 at) {
    engine.GetInput().PushPointer({PointerInput::Type::Down, kPointerId, at});
    _pressed = true;
    _pointer = at;
}

void AutoPlayer::MoveTo(Engine& engine, Vec2 at) {
    if (!_pressed || glm::distance(at, _pointer) < 0.5f) return;
    engine.GetInput().PushPointer({PointerInput::Type::Move, kPointerId, at});
    _pointer = at;
}

void AutoPlayer::Release(Engine& engine) {
    if (!_pressed) return;
    engine.GetInput().PushPointer({PointerInput::Type::Up, kPointerId, _pointer});
    _pressed = false;
}

void AutoPlayer::Tap(Engine& engine, Vec2 at) {
    Press(engine, at);
    _releaseNextFrame = true;
}

void AutoPlayer::Step(Engine& engine) {
    const double now = engine.GetTime().UnscaledTotalTime();
    if (_releaseNextFrame) {
        _releaseNextFrame = false;
        Release(engine);
        return;
    }
    auto* ui = Managers::Resolve<UIManager>();
    if (!ui) return;
    Loomwork::Core::UI::UIWindow* window = ui->CurrentWindow().Value().Get();
    Screen screen = Screen::None;
    if (dynamic_cast<UI::UIWMain*>(window))
        screen = Screen::Menu;
    else if (dynamic_cast<UI::UIWGameplay*>(window))
        screen = Screen::Gameplay;
    else if (dynamic_cast<UI::UIWRoundEnd*>(window))
        screen = Screen::RoundEnd;
    if (screen != _screen) {
        _screen = screen;
        _screenSince = now;
        Release(engine);
        // The engine's list of enemies is made on a change of screen, not at the first aim in play.
        _enemies.clear();
        engine.FindAllActive(_enemies);
        _enemies.clear();
    }
    const Vec2 size = engine.GetInput().ScreenSize();
    switch (_screen) {
    case Screen::None:
        break;
    case Screen::Menu:
        if (now - _screenSince >= kMenuSettle && now >= _nextActionAt && !_pressed) {
            Tap(engine, ThumbPoint(size));
            _nextActionAt = now + 1.0;
        }
        break;
    case Screen::Gameplay:
        Steer(engine);
        break;
    case Screen::RoundEnd: {
        auto* roundEnd = static_cast<UI::UIWRoundEnd*>(window);
        Platform::UI::Button* button = roundEnd->ContinueButton();
        if (!button || now - _screenSince < kRoundEndSettle || now < _nextActionAt) break;
        Vec2 at;
        if (auto* rect = button->GetComponent<Platform::UI::RectTransform>();
            rect && ScreenCentre(*rect, at)) {
            Tap(engine, at);
            _nextActionAt = now + 1.5;
        }
        break;
    }
    }
}

bool AutoPlayer::NextWaypoint(Engine& engine, Vec3 from, Vec3 goal, Vec3& out) {
    const double now = engine.GetTime().UnscaledTotalTime();
    if (now >= _nextPathAt || _path.Corners.empty()) {
        _nextPathAt = now + kPathInterval;
        if (!Navigation::NavigationWorld::Of(engine).CalculatePath(from, goal, _path)) _path.Corners.clear();
    }
    // The first corner is the start snapped onto the mesh, which may lie behind the character.
    for (size_t i = 1; i < _path.Corners.size(); ++i) {
        const Vec3& corner = _path.Corners[i];
        Vec3 d = corner - from;
        d.y = 0.0f;
        if (glm::length(d) > kWaypointReach) {
            out = corner;
            return true;
        }
    }
    out = goal; // no mesh or already at the last corner: straight for the goal
    return true;
}

bool AutoPlayer::RouteStick(Engine& engine, Vec2& stick) {
    auto* world = Managers::Resolve<MWorld>();
    auto* camera = Managers::Resolve<MCamera>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    auto* zone = engine.FindActive<Components::CFinishZone>();
    auto* movement = player ? player->GetComponent<Components::CPlayerMovement>() : nullptr;
    Transform* camT = camera ? camera->CamT() : nullptr;
    if (!player || !zone || !movement || !movement->IsActive() || !camT) return false;
    const Vec3 from = player->GetTransform().Position();
    Vec3 goal = zone->GetTransform().Position();
    if (auto* collider = zone->ZoneCollider.Get()) goal = collider->GetTransform().Position();
    Vec3 waypoint;
    NextWaypoint(engine, from, goal, waypoint);
    _routeDirection = waypoint - from;
    stick = StickFor(camT->Forward(), waypoint - from);
    return true;
}

bool AutoPlayer::NextMark(Engine& engine, Vec2& at) {
    auto* world = Managers::Resolve<MWorld>();
    auto* camera = Managers::Resolve<MCamera>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    Render::Camera* cam = camera ? camera->MainCamera() : nullptr;
    auto* jump = player ? player->GetComponent<Components::CPlayerShotJump>() : nullptr;
    if (!player || !cam || !jump) return false;
    const Vec2 size = engine.GetInput().ScreenSize();
    const Vec3 from = player->GetTransform().Position();
    auto& physics = Physics::PhysicsWorld::Of(engine);
    _enemies.clear();
    engine.FindAllActive(_enemies);
    for (Components::CEnemy* enemy : _enemies) {
        if (enemy->IsDead) continue;
        const Vec3 feet = enemy->GetTransform().Position();
        if (glm::distance(feet, from) > kMarkRange) continue;
        auto it = std::find_if(_marked.begin(), _marked.end(), [enemy](auto& m) { return m.first == enemy; });
        const int times = it == _marked.end() ? 0 : it->second;
        if (times >= kMarksPerEnemy) continue;
        // The head first, then the body; only what the camera really sees.
        const Vec3 point = feet + Vec3(0.0f, times == 0 ? kHeadHeight : 1.0f, 0.0f);
        const Vec3 viewport = cam->WorldToViewportPoint(point);
        if (viewport.z <= 0.0f || viewport.x < 0.03f || viewport.x > 0.97f || viewport.y < 0.03f ||
            viewport.y > 0.97f)
            continue;
        const Render::Ray ray = cam->ViewportPointToRay(Vec2(viewport));
        Physics::RaycastHit hit;
        if (!physics.Raycast(ray.Origin, ray.Direction, hit, Physics::PhysicsWorld::kInfinity,
                             jump->HitMask) ||
            !hit.HitCollider || hit.HitCollider->GetComponent<Components::CEnemy>() != enemy)
            continue;
        if (it == _marked.end())
            _marked.emplace_back(enemy, 1);
        else
            ++it->second;
        at = Vec2(viewport) * size;
        return true;
    }
    return false;
}

bool AutoPlayer::FollowTutorial(Engine& engine) {
    if (_swipeFrame >= 0) return false; // a swipe under way: the jump's steps finish it
    auto* ui = Managers::Resolve<UIManager>();
    auto* tutorial = ui ? ui->ResolveUIEntity<UI::UIPTutorial>() : nullptr;
    if (tutorial && tutorial->ShowsTapHint()) {
        // The stage's taps; once no enemy is left to mark, taps on the ground use the marks up, as
        // a player does who cannot reach the last enemy (the tutorial's stage then ends too).
        Vec2 at;
        if (!_pressed) {
            if (!NextMark(engine, at)) at = engine.GetInput().ScreenSize() * Vec2(0.5f, 0.12f);
            Tap(engine, at);
        }
        return true;
    }
    if (!tutorial || !tutorial->ShowsSwipeHint()) return false;
    Release(engine);
    const double now = engine.GetTime().UnscaledTotalTime();
    if (now < _nextHintSwipeAt) return true;
    _nextHintSwipeAt = now + 1.0;
    // Straight up, as the hint's finger shows: the jump goes ahead of the camera.
    _swipeFrom = ThumbPoint(engine.GetInput().ScreenSize());
    _swipeDir = Vec2(0.0f, 1.0f);
    Press(engine, _swipeFrom);
    _swipeFrame = 0;
    return true;
}

bool AutoPlayer::Jump(Engine& engine, Vec2 stick) {
    auto* world = Managers::Resolve<MWorld>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    auto* jump = player ? player->GetComponent<Components::CPlayerShotJump>() : nullptr;
    const auto* targeting = player ? player->GetComponent<Components::CTargeting>() : nullptr;
    if (!jump || !jump->IsActive()) return false;
    const double now = engine.GetTime().UnscaledTotalTime();
    const Vec2 size = engine.GetInput().ScreenSize();
    if (_swipeFrame >= 0) {
        // A quick flick from the thumb point along the route, then the finger lifts.
        if (_swipeFrame < kSwipeFrames) {
            ++_swipeFrame;
            MoveTo(engine,
                   _swipeFrom + _swipeDir * (kSwipeLength * size.x * float(_swipeFrame) / kSwipeFrames));
        } else {
            Release(engine);
            _swipeFrame = -1;
        }
        return true;
    }
    if (jump->InShootingMode.Value()) {
        if (!_inStage) _marked.clear();
        _inStage = true;
        Vec2 at;
        if (!_pressed && NextMark(engine, at)) Tap(engine, at);
        return true;
    }
    _inStage = false;
    if (jump->InJump.Value()) {
        Release(engine);
        return true;
    }
    // Enemies ahead and in sight: leap along the route, as a player flicks past the stick.
    const bool enemyAhead = targeting && targeting->CurrentTarget.Value();
    if (!enemyAhead || !jump->CanJump || now < _nextJumpAt || glm::length(stick) < 0.5f) return false;
    if (!LandsOnTheCourse(engine, player->GetTransform().Position(), _routeDirection, jump->ShotJumpDistance))
        return false;
    _nextJumpAt = now + kJumpPause;
    Release(engine);
    _swipeFrom = ThumbPoint(size);
    _swipeDir = glm::normalize(stick);
    Press(engine, _swipeFrom);
    _swipeFrame = 0;
    return true;
}

void AutoPlayer::Steer(Engine& engine) {
    Vec2 stick;
    if (!RouteStick(engine, stick)) {
        Release(engine);
        return;
    }
    const double now = engine.GetTime().UnscaledTotalTime();
    if (now - _screenSince < kGameplaySettle) return;
    if (FollowTutorial(engine) || Jump(engine, stick)) return;
    if (HurtAndFacingAnEnemy()) {
        Release(engine);
        return;
    }
    const Vec2 size = engine.GetInput().ScreenSize();
    if (!_pressed) {
        Press(engine, ThumbPoint(size));
        _pressedAt = now;
        return;
    }
    // A touch that landed on something else (a fade still covering the screen) never reaches
    // the joystick: lift the finger and put it down again.
    auto* input = Managers::Resolve<Loomwork::Modules::Input::MInput>();
    if (input && !input->IsPressed.Value() && now - _pressedAt > 0.3) {
        Release(engine);
        return;
    }
    // Near full deflection, but short of the distance at which the joystick's anchor starts to
    // follow the finger (both scale with the screen's area from 150 and 180 px at 1920x1080).
    const float reach = 144.0f * size.x * size.y / (1920.0f * 1080.0f);
    const Vec2 anchor = ThumbPoint(size);
    MoveTo(engine, anchor + stick * reach);
}

} // namespace Ketch::Boot
