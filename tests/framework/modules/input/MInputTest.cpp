#include "framework/modules/input/MInput.h"
#include "framework/core/managers/Managers.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace Loomwork::Modules::Input {
// Authored settings, as a designer would set them.
struct MInputSettings {
    static void SetSurface(MInput& m, Platform::UI::Image& image) {
        m._inputImage = Platform::Ref<Platform::UI::Image>(image);
    }
    static float& SecondVertical(MInput& m) { return m._secondVerticalSwipeSensitivity; }
    static bool& SmoothAnchor(MInput& m) { return m._useSmoothAnchorMovement; }
    static float ResetDistance(const MInput& m) { return m._swipeResetDistance; }
    static void UsePresetAnchor(MInput& m, Platform::UI::RectTransform& anchor) {
        m._usePresetAnchorPosition = true;
        m._presetAnchor = Platform::Ref<Platform::UI::RectTransform>(anchor);
    }
};
} // namespace Loomwork::Modules::Input

using namespace Platform;
using namespace Platform::UI;
using namespace Loomwork::Modules::Input;
using Loomwork::Core::ManagersCore::Managers;
using Platform::Testing::TestRuntime;
using T = PointerInput::Type;

namespace {

struct InputFixture {
    TestRuntime rt;
    UISystem ui{rt.GetEngine(), ""};
    MInput* input = nullptr;
    std::vector<std::string> events;

    explicit InputFixture(Vec2 screen = {1080, 1920}, std::function<void(MInput&)> configure = {}) {
        rt.GetEngine().GetInput().SetScreenSize(screen);
        auto& canvas = rt.Create("UI");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<GraphicRaycaster>();
        auto& surface = rt.Create("InputSurface", &canvas.GetTransform());
        surface.AddComponent<RectTransform>().Stretch();
        auto& image = surface.AddComponent<Image>();
        image.Tint = Color(0.0f);
        Engine::BuildScope scope(rt.GetEngine());
        auto& m = rt.Create("MInput").AddComponent<MInput>();
        MInputSettings::SetSurface(m, image);
        if (configure) configure(m);
        input = &m;
    }
    void Record() {
        input->OnSwipeLeft.Subscribe([this] { events.push_back("left"); });
        input->OnSwipeRight.Subscribe([this] { events.push_back("right"); });
        input->OnSwipeUp.Subscribe([this] { events.push_back("up"); });
        input->OnSwipeDown.Subscribe([this] { events.push_back("down"); });
        input->OnSwipe.Subscribe([this](Vec2) { events.push_back("swipe"); });
        input->OnTap.Subscribe([this] { events.push_back("tap"); });
        input->OnHoldReleased.Subscribe([this](float) { events.push_back("hold"); });
    }
    /// A quick straight drag: `steps` moves of `step` pixels, one per frame.
    void Drag(Vec2 from, Vec2 step, int steps, bool release = true) {
        rt.Pointer(T::Down, from);
        rt.Step();
        Vec2 p = from;
        for (int i = 0; i < steps; ++i) {
            p += step;
            rt.Pointer(T::Move, p);
            rt.Step();
        }
        if (release) {
            rt.Pointer(T::Up, p);
            rt.Step();
        }
    }
};

TEST(MInputTest, RegistersAndScalesReferencePixelsByArea) {
    InputFixture f({720, 1280});
    f.rt.Step();
    EXPECT_EQ(Managers::Resolve<MInput>(), f.input);
    EXPECT_NEAR(MInputSettings::ResetDistance(*f.input), 100.0f * 921600.0f / 2073600.0f, 1e-3f);
}

TEST(MInputTest, FourWaySwipeThresholdsUseTheWidth) {
    struct Case {
        const char* name;
        std::vector<Vec2> jumps; // one move event per frame, by these offsets
        std::vector<std::string> fourWay;
    };
    // 1080 wide: the first swipe of a stroke needs 0.3 x 1080 = 324 px from the stroke start, a
    // further one 0.45 x 1080 = 486 px.
    const std::vector<Case> cases{
        {"horizontal just short", {{320, 0}}, {}},
        {"horizontal first", {{328, 0}}, {"right"}},
        {"horizontal second", {{328, 0}, {490, 0}}, {"right", "right"}},
        {"vertical needs 324 px too, not 0.3 of the height", {{0, 328}}, {"up"}},
        {"leftwards", {{-328, 0}}, {"left"}},
        {"a turn restarts the stroke where the finger is", {{200, 0}, {-330, 0}}, {"left"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        f.rt.Step();
        f.Record();
        Vec2 p{540, 900};
        f.rt.Pointer(T::Down, p);
        f.rt.Step();
        for (Vec2 j : c.jumps) {
            p += j;
            f.rt.Pointer(T::Move, p);
            f.rt.Step();
        }
        f.rt.Pointer(T::Up, p);
        f.rt.Step();
        std::vector<std::string> fourWay;
        for (auto& e : f.events)
            if (e == "left" || e == "right" || e == "up" || e == "down") fourWay.push_back(e);
        EXPECT_EQ(fourWay, c.fourWay);
    }
}

TEST(MInputTest, SlowDragKeepsRestartingTheStroke) {
    InputFixture f;
    f.rt.Step();
    f.Record();
    f.Drag({100, 500}, {2, 0}, 300); // 600 px over 5 s: never 100 px in half a second
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "right"), 0);
}

TEST(MInputTest, ZeroSecondVerticalSensitivityAllowsOneVerticalSwipePerStroke) {
    InputFixture f({1080, 1920}, [](MInput& m) { MInputSettings::SecondVertical(m) = 0.0f; });
    f.rt.Step();
    f.Record();
    f.rt.Pointer(T::Down, {540, 100});
    f.rt.Step();
    f.rt.Pointer(T::Move, {540, 430}); // 330 px up: the first
    f.rt.Step();
    f.rt.Pointer(T::Move, {540, 1800}); // 1370 more: a second would need the full 1920 height
    f.rt.Step();
    f.rt.Pointer(T::Up, {540, 1800});
    f.rt.Step();
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "up"), 1);
}

TEST(MInputTest, TapNeedsAShortPressHoldAlwaysReports) {
    for (auto [seconds, tap] : {std::pair{0.8, true}, std::pair{1.2, false}}) {
        InputFixture f;
        f.rt.Step();
        f.Record();
        f.rt.Pointer(T::Down, {900, 900});
        f.rt.Step();
        f.rt.StepSeconds(seconds);
        f.rt.Pointer(T::Up, {900, 900});
        f.rt.Step();
        EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "tap"), tap ? 1 : 0) << seconds;
        EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "hold"), 1) << seconds;
    }
    InputFixture f;
    f.rt.Step();
    int right = 0, left = 0;
    f.input->OnRightTap.Subscribe([&] { ++right; });
    f.input->OnLeftTap.Subscribe([&] { ++left; });
    f.rt.Tap({541, 900});
    f.rt.Tap({540, 900});
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);
}

TEST(MInputTest, DynamicJoystickDeadZoneFullOutputAndRelease) {
    InputFixture f({1920, 1080}); // the reference area: distances as authored
    f.rt.Step();
    auto& in = *f.input;
    f.rt.Pointer(T::Down, {500, 500});
    f.rt.Pointer(T::Move, {508, 500}); // inside the 10 px dead zone (no drag yet either)
    f.rt.Step();
    EXPECT_FALSE(in.DynamicJoystickInputActive.Value());
    f.rt.Pointer(T::Move, {580, 500}); // 80 px: (80 - 10) / 140 = 0.5
    f.rt.Step();
    EXPECT_TRUE(in.DynamicJoystickInputActive.Value());
    EXPECT_NEAR(in.CurrentDynamicJoystickInput.Value().x, 0.5f, 1e-4f);
    f.rt.Pointer(T::Move, {500, 660}); // straight up, 160 px: full
    f.rt.Step();
    EXPECT_NEAR(glm::length(in.CurrentDynamicJoystickInput.Value()), 1.0f, 1e-4f);
    EXPECT_NEAR(in.CurrentDynamicJoystickInput.Value().y, 1.0f, 1e-4f);
    f.rt.Pointer(T::Up, {500, 660});
    f.rt.Step();
    EXPECT_FALSE(in.DynamicJoystickInputActive.Value());
    EXPECT_EQ(in.CurrentDynamicJoystickInput.Value(), Vec2(0.0f));
}

TEST(MInputTest, FixedStaticAnchorIsKnownBeforeTheFirstTouch) {
    InputFixture f({1920, 1080}, [](MInput& m) {
        auto& anchor = m.Object().GetEngine().CreateObject("Anchor").AddComponent<RectTransform>();
        anchor.AnchoredPosition = {300.0f, 200.0f};
        MInputSettings::UsePresetAnchor(m, anchor);
    });
    f.rt.Step();
    auto& in = *f.input;
    EXPECT_EQ(in.StaticJoystickInputStartPoint.Value(), Vec2(300.0f, 200.0f)) << "drawn there at once";
    EXPECT_FALSE(in.StaticJoystickInputActive.Value());
    f.rt.Pointer(T::Down, {380, 200}); // 80 px right of the anchor: (80 - 10) / 140 = 0.5
    f.rt.Step();
    EXPECT_TRUE(in.StaticJoystickInputActive.Value());
    EXPECT_NEAR(in.CurrentStaticJoystickInput.Value().x, 0.5f, 1e-4f);
    EXPECT_EQ(in.StaticJoystickInputStartPoint.Value(), Vec2(300.0f, 200.0f));
    f.rt.Pointer(T::Up, {380, 200});
    f.rt.Step();
    EXPECT_FALSE(in.StaticJoystickInputActive.Value());
}

TEST(MInputTest, SmoothAnchorCatchesUpAtTheSameSpeedAtAnyFrameRate) {
    // 1920 x 1080 is the reference screen: 420 px per second of real time, whatever the rate.
    for (float fps : {30.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        InputFixture f({1920, 1080});
        const float frame = 1.0f / fps;
        f.rt.Step(1, frame);
        auto& in = *f.input;
        f.rt.Pointer(T::Down, {500, 500});
        f.rt.Pointer(T::Move, {800, 500}); // 300 px: beyond the 180 px anchor range
        f.rt.Step(1, frame);
        float x0 = in.DynamicJoystickInputStartPoint.Value().x;
        f.rt.Step(int(fps / 10.0f), frame); // 0.1 s
        EXPECT_NEAR(in.DynamicJoystickInputStartPoint.Value().x - x0, 42.0f, 1e-2f);
        f.rt.StepSeconds(1.0, frame);
        EXPECT_NEAR(in.DynamicJoystickInputStartPoint.Value().x, 620.0f, 1e-2f); // stops 180 px away
    }
}

TEST(MInputTest, RawEventsAndDragMovement) {
    InputFixture f;
    f.rt.Step();
    std::vector<Vec2> moves;
    int downs = 0;
    f.input->OnHoldStarted.Subscribe([&] { EXPECT_EQ(downs, 0); }); // hold fires before the raw down
    f.input->OnPointerDown.Subscribe([&](Vec2) { ++downs; });
    f.input->DragMovement.Subscribe([&](Vec2 d) { moves.push_back(d); });
    f.Drag({100, 100}, {30, 5}, 3);
    EXPECT_EQ(downs, 1);
    // The first drag event begins the drag at the same position, so its movement is zero.
    EXPECT_EQ(moves, (std::vector<Vec2>{{0, 0}, {30, 5}, {30, 5}}));
    EXPECT_EQ(f.input->CurrentPointerMovement.Value(), Vec2(0.0f)); // cleared on release
}

} // namespace
