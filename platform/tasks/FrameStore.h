#pragma once
// Memory for coroutine frames and task states, kept for reuse: a show, a hide or a tween starts a
// few coroutines, and once a block of a size has been used it serves the next coroutine of that
// size without a heap allocation. Blocks are kept per thread, in size classes of 32 bytes up to
// 1 KiB (larger blocks go straight to the heap), at most kKeptPerClass of a class. Builds with the
// address sanitizer hand every block to the heap, so a use after free is still caught.

#include <cstddef>
#include <new>

namespace Platform::Tasks::Detail {

/// A block of at least `size` bytes, aligned as operator new's.
void* TakeBlock(std::size_t size);
/// Gives back a block from TakeBlock(size), with the same size.
void GiveBlock(void* block, std::size_t size) noexcept;
/// False in builds that hand every block to the heap.
bool FrameStoreRecycles();

/// An allocator over the store, for shared states (std::allocate_shared).
template <class T> struct FrameStoreAllocator {
    using value_type = T;
    FrameStoreAllocator() = default;
    template <class U> FrameStoreAllocator(const FrameStoreAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U> bool operator==(const FrameStoreAllocator<U>&) const noexcept { return true; }
};

} // namespace Platform::Tasks::Detail
