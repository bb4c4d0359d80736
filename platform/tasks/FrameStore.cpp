#include "platform/tasks/FrameStore.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define KETCH_FRAME_STORE_RECYCLES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KETCH_FRAME_STORE_RECYCLES 0
#endif
#endif
#ifndef KETCH_FRAME_STORE_RECYCLES
#define KETCH_FRAME_STORE_RECYCLES 1
#endif

namespace Platform::Tasks::Detail {

namespace {

constexpr std::size_t kClassBytes = 32;
constexpr std::size_t kClasses = 32; // up to 1 KiB
constexpr int kKeptPerClass = 256;

struct FreeBlock {
    FreeBlock* Next;
};

struct Store {
    std::array<FreeBlock*, kClasses> Heads{};
    std::array<int, kClasses> Counts{};
    ~Store();
};

// The thread's store: not made yet, in use, or gone (thread exit; blocks then go to the heap).
enum class StoreState : unsigned char { None, Alive, Gone };
thread_local StoreState t_state = StoreState::None;

Store& ThreadStore() {
    thread_local Store store;
    t_state = StoreState::Alive;
    return store;
}

Store::~Store() {
    t_state = StoreState::Gone;
    for (FreeBlock* head : Heads)
        while (head) {
            FreeBlock* next = head->Next;
            ::operator delete(head);
            head = next;
        }
}

/// The class of a size, or kClasses when it is too large to keep.
std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kClassBytes;
}

} // namespace

bool FrameStoreRecycles() {
    return KETCH_FRAME_STORE_RECYCLES != 0;
}

void* TakeBlock(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!KETCH_FRAME_STORE_RECYCLES || c >= kClasses || t_state == StoreState::Gone)
        return ::operator new(size);
    Store& s = ThreadStore();
    if (FreeBlock* b = s.Heads[c]) {
        s.Heads[c] = b->Next;
        --s.Counts[c];
        return b;
    }
    return ::operator new((c + 1) * kClassBytes);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (!KETCH_FRAME_STORE_RECYCLES || c >= kClasses || t_state != StoreState::Alive) {
        ::operator delete(block);
        return;
    }
    Store& s = ThreadStore();
    if (s.Counts[c] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->Next = s.Heads[c];
    s.Heads[c] = b;
    ++s.Counts[c];
}

} // namespace Platform::Tasks::Detail
