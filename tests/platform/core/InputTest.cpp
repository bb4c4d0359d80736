#include "platform/core/Input.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

using Type = PointerInput::Type;

// One frame of raw pointer events, then what the frame kept.
std::vector<int> Frame(Input& input, std::vector<PointerInput> events) {
    for (auto& e : events)
        input.PushPointer(e);
    input.BeginFrame(0.0);
    std::vector<int> kept;
    for (auto& e : input.PointerEvents())
        kept.push_back(e.PointerId);
    return kept;
}

TEST(InputTest, ThreeFingersDownAreCountedAndOneFingerModeKeepsTheFirst) {
    Input input;
    EXPECT_EQ(Frame(input, {{Type::Down, 1, {}}, {Type::Down, 2, {}}, {Type::Down, 3, {}}}),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(input.MostPointersDownThisFrame(), 3);
    Frame(input, {{Type::Up, 1, {}}, {Type::Up, 2, {}}, {Type::Up, 3, {}}});
    EXPECT_EQ(input.MostPointersDownThisFrame(), 3) << "the most at any moment of the frame";
    Frame(input, {});
    EXPECT_EQ(input.MostPointersDownThisFrame(), 0);

    input.SetMultiTouchEnabled(false);
    EXPECT_EQ(
        Frame(input, {{Type::Down, 4, {}}, {Type::Down, 5, {}}, {Type::Move, 5, {}}, {Type::Move, 4, {}}}),
        (std::vector<int>{4, 4}));
    EXPECT_EQ(input.MostPointersDownThisFrame(), 1);
    EXPECT_EQ(Frame(input, {{Type::Up, 5, {}}, {Type::Up, 4, {}}, {Type::Down, 6, {}}}),
              (std::vector<int>{4, 6}))
        << "once the first lifts, the next finger down owns the pointer";
}

TEST(InputTest, EachPointerKeepsItsPositionMotionAndPress) {
    Input input;
    input.PushPointer({Type::Down, 1, {10, 10}});
    input.BeginFrame(0.5);
    const PointerState* p = input.FindPointer(1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Pressed);
    EXPECT_EQ(p->PressPosition, Vec2(10, 10));
    EXPECT_EQ(p->PressTime, 0.5);
    EXPECT_EQ(p->Delta, Vec2(0.0f));

    // Two moves in one frame: each event carries the state right after it.
    input.PushPointer({Type::Move, 1, {20, 15}});
    input.PushPointer({Type::Move, 1, {30, 15}});
    input.BeginFrame(0.6);
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].Delta, Vec2(10, 5));
    EXPECT_EQ(input.PointerEvents()[1].Delta, Vec2(10, 0));
    EXPECT_EQ(input.PointerEvents()[1].PressPosition, Vec2(10, 10));
    EXPECT_EQ(input.PointerPosition(), Vec2(30, 15));

    input.BeginFrame(0.7); // a finger that stays still has no motion
    EXPECT_EQ(p->Delta, Vec2(0.0f));
    EXPECT_EQ(p->Position, Vec2(30, 15));
    EXPECT_TRUE(input.PointerPressed());

    input.PushPointer({Type::Up, 1, {31, 15}});
    input.BeginFrame(0.8);
    EXPECT_FALSE(p->Pressed);
    EXPECT_EQ(p->Delta, Vec2(1, 0));
    EXPECT_EQ(p->PressTime, 0.5) << "the press is kept until the next one";
    EXPECT_EQ(input.FindPointer(2), nullptr);
}

} // namespace
