#pragma once
// Heap allocations made by this process, counted by the replaced global operator new (and
// Bullet's allocation hook) of the programs that link heap_counter: the frame tests and the
// game benchmarks, which hold steady frames to none.
#include <cstdint>

namespace dfheap {

std::uint64_t Allocations();

// Writes the call stacks of the next `count` allocations to stderr (addresses resolve with
// addr2line where a frame has no name): how to find what a frame allocates. 0 stops.
void TraceNext(int count);

}  // namespace dfheap
