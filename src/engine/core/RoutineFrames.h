#pragma once
// Storage for routine (coroutine) frames. A character restarting the same routine every few
// seconds would otherwise cost a heap allocation each time; freed frames are kept by size
// class and handed out again, so a steady game allocates none. Frames larger than the biggest
// class go to the heap as usual. One pool per thread: routines live on the main loop, tests
// may run engines on others.
#include <cstddef>

namespace df::routine_frames {

void* Allocate(std::size_t size);
void Release(void* frame, std::size_t size) noexcept;

// Tops every size class up to `perClass` free frames, for frames up to `maxSize` bytes: a
// scene whose characters start routines the first time they fight makes their room at load.
void Reserve(std::size_t perClass, std::size_t maxSize);

}  // namespace df::routine_frames
