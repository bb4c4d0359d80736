#pragma once
// Heap allocations made by the whole program so far (counted by the replaced operator new).

#include <cstddef>

std::size_t AllocationCount();
/// While on, every allocation prints its call stack to stderr (finding what a frame allocates).
void SetAllocationTrace(bool on);
