#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* Count(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}

// Bullet allocates through its own hook, not operator new; count those too. Both sides use
// malloc and free, so blocks from before the hook was set are freed alike.
void* BulletAlloc(std::size_t n) { return Count(n); }
void BulletFree(void* p) { std::free(p); }
const bool g_bulletHooked = (btAlignedAllocSetCustom(BulletAlloc, BulletFree), true);
}  // namespace

namespace dfbench {
std::uint64_t HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace dfbench

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
  if (void* p = Count(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Count(n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
