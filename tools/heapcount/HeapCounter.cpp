#include "HeapCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {

std::atomic<std::uint64_t> gAllocations{0};
std::atomic<int> gTraceLeft{0};

void Trace(std::size_t n) {
  // backtrace() may allocate the first time it runs; what it allocates is not traced again.
  thread_local bool inside = false;
  if (inside) return;
  inside = true;
  char line[64];
  const int len = __builtin_snprintf(line, sizeof line, "-- allocation of %zu bytes\n", n);
  if (len > 0 && ::write(STDERR_FILENO, line, static_cast<std::size_t>(len)) < 0) {
  }
  void* frames[48];
  const int depth = ::backtrace(frames, 48);
  ::backtrace_symbols_fd(frames + 2, depth > 2 ? depth - 2 : 0, STDERR_FILENO);
  inside = false;
}

void Count(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gTraceLeft.load(std::memory_order_relaxed) > 0 && gTraceLeft.fetch_sub(1) > 0) Trace(n);
}

void* Counted(std::size_t n) {
  Count(n);
  return std::malloc(n ? n : 1);
}

// Bullet allocates through its own hook, not operator new. Both sides use malloc and free,
// so blocks from before the hook was set are freed alike.
void* BulletAlloc(std::size_t n) { return Counted(n); }
void BulletFree(void* p) { std::free(p); }
const bool gBulletCounted = (btAlignedAllocSetCustom(BulletAlloc, BulletFree), true);

}  // namespace

namespace dfheap {
std::uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
void TraceNext(int count) { gTraceLeft.store(count > 0 ? count : 0, std::memory_order_relaxed); }
}  // namespace dfheap

// The address sanitizer keeps its own allocator books; it counts nothing there.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
// The nothrow forms too: the library allocates with them (std::stable_sort's buffer), and
// memory from an allocator left in place must never reach the free() below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, std::align_val_t a) {
  Count(n);
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
