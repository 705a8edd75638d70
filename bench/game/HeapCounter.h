#pragma once
// Heap allocations made by this process since it started, counted by the replaced global
// operator new of the game benchmarks.
#include <cstdint>

namespace dfbench {
std::uint64_t HeapAllocations();
}
