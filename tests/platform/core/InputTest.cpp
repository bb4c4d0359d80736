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

} // namespace
