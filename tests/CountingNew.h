#pragma once
// Replaces the global allocation functions with ones that count every allocation, for the
// tests that hold a steady frame to allocating nothing. Include it from exactly one file of a
// test executable. Every form that can pair with another is replaced, the nothrow and array
// ones too: the library allocates with some of them (std::stable_sort's buffer takes nothrow
// new), and memory from an allocator left in place must never reach free().
#include <atomic>
#include <cstdlib>
#include <new>

namespace dftest {
inline std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  ++dftest::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++dftest::gAllocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
