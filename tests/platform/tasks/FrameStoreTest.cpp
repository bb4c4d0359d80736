// The frame store: blocks of any size come back usable, a returned block serves the next ask of
// its size class (where the build recycles), and a size too large to keep goes to the heap.

#include "platform/tasks/FrameStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Platform::Tasks::Detail;

namespace {

TEST(FrameStoreTest, BlocksAreWholeAndAReturnedOneServesItsSizeClassAgain) {
    for (std::size_t size :
         {std::size_t(1), std::size_t(32), std::size_t(33), std::size_t(1024), std::size_t(5000)}) {
        SCOPED_TRACE(size);
        void* a = TakeBlock(size);
        ASSERT_NE(a, nullptr);
        std::memset(a, 0xab, size); // the whole size is writable
        GiveBlock(a, size);
        void* b = TakeBlock(size);
        const bool kept = FrameStoreRecycles() && size <= 1024;
        if (kept) EXPECT_EQ(a, b);
        // Two blocks out at once are distinct.
        void* c = TakeBlock(size);
        EXPECT_NE(b, c);
        GiveBlock(c, size);
        GiveBlock(b, size);
    }
}

TEST(FrameStoreTest, SharedStatesAndCoroutineSizedBlocksLiveSideBySide) {
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i) // past what one class keeps
        blocks.push_back(TakeBlock(200));
    for (void* b : blocks)
        GiveBlock(b, 200);
    auto shared = std::allocate_shared<std::vector<int>>(FrameStoreAllocator<std::vector<int>>(), 3, 7);
    EXPECT_EQ(shared->size(), 3u);
    EXPECT_EQ((*shared)[2], 7);
}

} // namespace
