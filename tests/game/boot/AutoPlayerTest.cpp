// The built-in player's steering: the stick vector that runs along a world direction, read
// against the camera's flattened forward (screen up runs along the view, right runs to its right).

#include "game/boot/AutoPlayer.h"

#include <gtest/gtest.h>

namespace {

using Ketch::Boot::AutoPlayer;
using Platform::Vec2;
using Platform::Vec3;

TEST(AutoPlayerTest, StickPointsWhereTheRouteGoesRelativeToTheView) {
    struct Case {
        Vec3 camera, direction;
        Vec2 stick;
    } cases[] = {
        {{0, -0.7f, 1}, {0, 0, 1}, {0, 1}}, // ahead (the camera's pitch does not matter)
        {{0, 0, 1}, {1, 0, 0}, {1, 0}},     // to the right of the view
        {{0, 0, 1}, {-1, 0, 0}, {-1, 0}},   // to the left
        {{0, 0, 1}, {0, 0, -1}, {0, -1}},   // back towards the camera
        {{1, 0, 0}, {0, 0, -1}, {1, 0}},    // camera along +X: -Z is to its right
        {{0, 0, 1}, {0, 1, 0}, {0, 0}},     // straight up: no horizontal route
    };
    for (const Case& c : cases) {
        Vec2 stick = AutoPlayer::StickFor(c.camera, c.direction);
        EXPECT_NEAR(stick.x, c.stick.x, 1e-4f);
        EXPECT_NEAR(stick.y, c.stick.y, 1e-4f);
    }
}

} // namespace
