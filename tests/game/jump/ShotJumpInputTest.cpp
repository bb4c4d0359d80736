// Swipes on the input surface become jump orders relative to the camera, inside their windows.

#include "game/app/Events.h"
#include "tests/game/jump/JumpScene.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;

struct Swiper {
    Ketch::Testing::JumpScene s;
    std::vector<Vec3> orders;
    int stops = 0;
    Rx::DisposableBag bag;

    Swiper() {
        s.MakePlayer();
        s.jump->ActivateShotJump.Subscribe([this](const Vec3& d) { orders.push_back(d); }).AddTo(bag);
        s.jump->StopShootingStage.Subscribe([this] { ++stops; }).AddTo(bag);
        s.rt.StepSeconds(1.1);
    }
    void Down(Vec2 at) {
        s.rt.Pointer(PointerInput::Type::Down, at);
        s.rt.Step();
    }
    /// Drags 320 px along `direction` over four frames (a swipe at the default sensitivity).
    void Drag(Vec2 from, Vec2 direction) {
        for (int i = 1; i <= 4; ++i) {
            s.rt.Pointer(PointerInput::Type::Move, from + direction * (80.0f * float(i)));
            s.rt.Step();
        }
    }
    void Up(Vec2 at) {
        s.rt.Pointer(PointerInput::Type::Up, at);
        s.rt.Step();
    }
    void Swipe(Vec2 direction, Vec2 from = {270, 400}) {
        Down(from);
        Drag(from, direction);
        Up(from + direction * 320.0f);
    }
    void YawCamera(float degrees) {
        s.mainCamera->GetTransform().SetRotation(glm::angleAxis(glm::radians(degrees), kUp));
    }
};

TEST(ShotJumpInput, SwipeJumpsRelativeToTheCamera) {
    struct Case {
        float cameraYaw;
        Vec2 swipe;
        Vec3 expected;
    } cases[] = {
        {0.0f, {0, 1}, {0, 0, 1}},   // up: straight ahead
        {90.0f, {0, 1}, {1, 0, 0}},  // the camera looks along +X
        {90.0f, {1, 0}, {0, 0, -1}}, // right of that view
        {0.0f, {-1, 0}, {-1, 0, 0}}, // left
    };
    for (const Case& c : cases) {
        Swiper w;
        w.YawCamera(c.cameraYaw);
        w.Swipe(c.swipe);
        ASSERT_EQ(w.orders.size(), 1u) << c.cameraYaw;
        EXPECT_NEAR(glm::distance(glm::normalize(w.orders[0]), c.expected), 0.0f, 1e-3f) << c.cameraYaw;
        EXPECT_TRUE(w.s.jump->InJump.Value());
    }
}

TEST(ShotJumpInput, OneSwipePerTouchAndOnlyInsideItsWindow) {
    {
        Swiper w; // a second swipe in the same touch
        w.Down({270, 300});
        w.Drag({270, 300}, {0, 1});
        w.Drag({270, 620}, {1, 0});
        EXPECT_EQ(w.orders.size(), 1u);
    }
    {
        Swiper w; // the finger rests longer than the window before swiping
        w.Down({270, 300});
        w.s.rt.StepSeconds(1.2);
        w.Drag({270, 300}, {0, 1});
        EXPECT_TRUE(w.orders.empty());
    }
}

TEST(ShotJumpInput, RoundStartAndCanJumpGateSwipes) {
    {
        Swiper w;
        Ketch::AppManagers::Events::RoundStarted().OnNext();
        w.s.rt.StepSeconds(0.5);
        w.Swipe({0, 1});
        EXPECT_TRUE(w.orders.empty()) << "within a second of the round start";
        w.s.rt.StepSeconds(0.6);
        w.Swipe({0, 1});
        EXPECT_EQ(w.orders.size(), 1u);
    }
    {
        Swiper w;
        w.s.jump->CanJump = false;
        w.Swipe({0, 1});
        EXPECT_TRUE(w.orders.empty());
    }
}

TEST(ShotJumpInput, AutomaticModeSwipesOnlyEndTheStage) {
    Swiper w;
    w.s.Core().ManualJump = false;
    w.Swipe({0, 1});
    EXPECT_TRUE(w.orders.empty());
    EXPECT_EQ(w.stops, 0);
    SceneObject& enemy = w.s.Enemy("Enemy", {0, 0, 15}).Object();
    w.s.Sees(&enemy);
    ASSERT_TRUE(w.s.JumpToStage()); // as a zone would order it
    w.Swipe({0, 1});
    EXPECT_EQ(w.stops, 1);
    EXPECT_FALSE(w.s.jump->InShootingMode.Value());
}

} // namespace
