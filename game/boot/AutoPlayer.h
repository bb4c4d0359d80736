#pragma once
// A built-in player for `--autoplay`: taps the main menu, steers the character with the joystick
// along a navmesh path to the finish zone, swipes into a shot jump when enemies are ahead and taps
// the enemies it sees during the jump's stage (heads first), and presses continue on the round-end
// window. It acts
// only through synthetic pointer events in the engine's input queue, so it takes the same path
// through the input surface, the UI and the joystick as a person's finger.
//
// Step() runs once at the start of every frame, before the input is routed.

#include "platform/math/Math.h"
#include "platform/navigation/NavMesh.h"

#include <utility>
#include <vector>

namespace Platform {
class Engine;
}
namespace Ketch::Components {
class CEnemy;
}

namespace Ketch::Boot {

class AutoPlayer {
public:
    AutoPlayer();
    void Step(Platform::Engine& engine);

    /// The stick vector (screen up = forward of the camera) that runs along `direction` in the
    /// world when the camera looks along `cameraForward`.
    static Platform::Vec2 StickFor(Platform::Vec3 cameraForward, Platform::Vec3 direction);
    /// The stick direction (screen up is +y) that runs the player along the route to the finish;
    /// false when there is no player, finish or camera. Touches nothing (the browser test asks it).
    bool RouteStick(Platform::Engine& engine, Platform::Vec2& stick);

private:
    enum class Screen { None, Menu, Gameplay, RoundEnd };

    void Press(Platform::Engine& engine, Platform::Vec2 at);
    void MoveTo(Platform::Engine& engine, Platform::Vec2 at);
    void Release(Platform::Engine& engine);
    void Tap(Platform::Engine& engine, Platform::Vec2 at);
    void Steer(Platform::Engine& engine);
    bool NextWaypoint(Platform::Engine& engine, Platform::Vec3 from, Platform::Vec3 goal,
                      Platform::Vec3& out);
    /// Swipes under the jump tutorial's swipe hints and taps under its tap hint; false when none shows.
    bool FollowTutorial(Platform::Engine& engine);
    /// Runs a swipe or the stage's taps; true while the shot jump has the finger.
    bool Jump(Platform::Engine& engine, Platform::Vec2 stick);
    /// The screen point of the next enemy to mark in the stage; false when none is left to mark.
    bool NextMark(Platform::Engine& engine, Platform::Vec2& at);

    Screen _screen = Screen::None;
    double _screenSince = 0.0;  // unscaled time the current screen was first seen
    double _nextActionAt = 0.0; // no taps before this
    double _nextPathAt = 0.0;
    double _pressedAt = 0.0;
    bool _pressed = false;
    bool _releaseNextFrame = false;
    Platform::Vec2 _pointer{0.0f};
    Platform::Navigation::NavPath _path;
    Platform::Vec3 _routeDirection{0.0f}; // world direction to the next corner of the route
    // The shot jump: a swipe is a few frames of moves along `_swipeDir` from `_swipeFrom`.
    int _swipeFrame = -1; // -1: no swipe running
    Platform::Vec2 _swipeFrom{0.0f}, _swipeDir{0.0f};
    double _nextJumpAt = 0.0;
    double _nextHintSwipeAt = 0.0; // a swipe that did not take is tried again after a pause
    bool _inStage = false;
    std::vector<std::pair<const void*, int>> _marked; // enemies tapped in this stage, times
    std::vector<Components::CEnemy*> _enemies;        // scratch
};

} // namespace Ketch::Boot
