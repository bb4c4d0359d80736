#include "platform/app/InputSource.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(InputQueueTest, EventsShowUpInTheNextFrameOnly) {
    InputQueue q;
    q.PushPointer(PointerPhase::Down, {10, 20});
    q.PushKeyDown(Key::Space);
    EXPECT_TRUE(q.PointerEvents().empty()); // not before the frame starts
    q.BeginFrame();
    ASSERT_EQ(q.PointerEvents().size(), 1u);
    EXPECT_EQ(q.PointerEvents()[0].Phase, PointerPhase::Down);
    EXPECT_EQ(q.PointerEvents()[0].Position, Vec2(10, 20));
    EXPECT_TRUE(q.KeyWentDown(Key::Space));
    EXPECT_FALSE(q.KeyWentDown(Key::Escape));
    EXPECT_TRUE(q.PointerPressed());
    q.BeginFrame();
    EXPECT_TRUE(q.PointerEvents().empty());
    EXPECT_FALSE(q.KeyWentDown(Key::Space)); // went down last frame, not this one
    EXPECT_TRUE(q.PointerPressed());         // still held
}

TEST(InputQueueTest, MovesCountOnlyWhilePressedAndCollapseWithinAFrame) {
    InputQueue q;
    q.PushPointer(PointerPhase::Move, {1, 1}); // hovering: a touch screen has none
    q.PushPointer(PointerPhase::Up, {1, 1});   // an up without a down
    q.PushPointer(PointerPhase::Down, {2, 2});
    q.PushPointer(PointerPhase::Down, {3, 3}); // a second down without an up
    q.PushPointer(PointerPhase::Move, {4, 4});
    q.PushPointer(PointerPhase::Move, {5, 5});
    q.PushPointer(PointerPhase::Move, {6, 6});
    q.PushPointer(PointerPhase::Up, {7, 7});
    q.PushPointer(PointerPhase::Move, {8, 8});
    q.BeginFrame();
    auto events = q.PointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Phase, PointerPhase::Down);
    EXPECT_EQ(events[1].Phase, PointerPhase::Move);
    EXPECT_EQ(events[1].Position, Vec2(6, 6));
    EXPECT_EQ(events[2].Phase, PointerPhase::Up);
    EXPECT_FALSE(q.PointerPressed());
    EXPECT_EQ(q.PointerPosition(), Vec2(8, 8));
}

} // namespace
