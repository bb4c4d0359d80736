#include "game/boot/AutoPlayer.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "framework/ui/UIManager.h"
#include "game/app/MCamera.h"
#include "game/app/MWorld.h"
#include "game/opponents/CFinishZone.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CTarget.h"
#include "game/ui/UIPTutorial.h"
#include "game/ui/UIWGameplay.h"
#include "game/ui/UIWMain.h"
#include "game/ui/UIWRoundEnd.h"
#include "platform/core/Engine.h"
#include "platform/math/MathFunctions.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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

// Where the thumb lands: centre, in the lower third of a portrait screen.
Vec2 ThumbPoint(Vec2 screen) {
    return {screen.x * 0.5f, screen.y * 0.28f};
}

// Centre of a UI element in window pixels.
bool ScreenCentre(const Platform::UI::RectTransform& rect, Vec2 screen, Vec2& out) {
    auto* canvas = rect.Object().GetComponentInParent<Platform::UI::Canvas>();
    if (!canvas) return false;
    out = rect.CanvasRect().Centre() * canvas->Root().ScaleFactorFor(screen);
    return true;
}

// Hurt and facing an enemy, a player who knows the game stands and lets its guns work rather than
// running on into more fire; it runs on once the enemy is down.
bool HurtAndFacingAnEnemy() {
    auto* world = Managers::Resolve<MWorld>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    if (!player) return false;
    const auto* health = player->GetComponent<Components::CHealth>();
    const auto* targeting = player->GetComponent<Components::CTargeting>();
    return health && targeting && targeting->CurrentTarget.Value() &&
           health->CurrentHealthAmount.Value() < kLowHealth * health->MaxHealth;
}

} // namespace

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
            rect && ScreenCentre(*rect, size, at)) {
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
    stick = StickFor(camT->Forward(), waypoint - from);
    return true;
}

bool AutoPlayer::FollowTutorial(Engine& engine) {
    auto* ui = Managers::Resolve<UIManager>();
    auto* tutorial = ui ? ui->ResolveUIEntity<UI::UIPTutorial>() : nullptr;
    const double now = engine.GetTime().UnscaledTotalTime();
    const Vec2 size = engine.GetInput().ScreenSize();
    if (_swipeFrame >= 0) {
        // A quick stroke up from the thumb's point, well past the swipe distance, then lift.
        if (++_swipeFrame <= 4) {
            MoveTo(engine, ThumbPoint(size) + Vec2(0.0f, size.y * 0.09f * float(_swipeFrame)));
        } else {
            Release(engine);
            _swipeFrame = -1;
            _nextActionAt = now + 1.0;
        }
        return true;
    }
    const bool swipe = tutorial && tutorial->ShowsSwipeHint();
    const bool tap = tutorial && tutorial->ShowsTapHint();
    if (!swipe && !tap) {
        _nextTap = 0;
        return false;
    }
    if (now < _nextActionAt) {
        Release(engine);
        return true;
    }
    if (swipe) {
        Release(engine);
        Press(engine, ThumbPoint(size));
        _swipeFrame = 0;
        _nextTap = 0;
        return true;
    }
    // Tap the enemies the character sees, in turn, where they stand on the screen.
    auto* world = Managers::Resolve<MWorld>();
    auto* camera = Managers::Resolve<MCamera>();
    Components::CPlayer* player = world ? world->Player.Value() : nullptr;
    auto* targeting = player ? player->GetComponent<Components::CTargeting>() : nullptr;
    const Render::Camera* view = camera ? camera->MainCamera() : nullptr;
    if (!targeting || !view || targeting->VisibleTargets.empty()) return true;
    const Components::CTarget* target =
        targeting->VisibleTargets[_nextTap++ % targeting->VisibleTargets.size()];
    if (!target) return true;
    // The shooting casts through the tap's share of the screen, so the viewport point is the aim.
    const Vec3 v = view->WorldToViewportPoint(target->GetTransform().Position() + Vec3(0.0f, 1.0f, 0.0f));
    Release(engine);
    Tap(engine, Vec2(v.x, v.y) * size);
    _nextActionAt = now + 0.3;
    return true;
}

void AutoPlayer::Steer(Engine& engine) {
    if (FollowTutorial(engine)) return;
    Vec2 stick;
    if (!RouteStick(engine, stick) || HurtAndFacingAnEnemy()) {
        Release(engine);
        return;
    }

    const double now = engine.GetTime().UnscaledTotalTime();
    if (now - _screenSince < kGameplaySettle) return;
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
