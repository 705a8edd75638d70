/*
 * Recycles coroutine frames through per-thread free lists, one for each 64-byte size step.
 * Allocate and Release both work out the list from the size, so a frame must be released with the
 * size it was requested with.
 */
#include "engine/core/RoutineFrames.h"

#include <algorithm>
#include <array>
#include <new>

namespace df::routine_frames {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB

// The link lives inside the freed frame itself, so the lists need no memory of their own.
struct FreeFrame {
  FreeFrame* next;
};

struct Pool {
  std::array<FreeFrame*, kClasses> free{};
  std::array<std::size_t, kClasses> count{};
  ~Pool() {
    for (FreeFrame* head : free)
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
  }
};

thread_local Pool t_pool;

// 1..kGranule → 0, and so on; kClasses and above are not pooled.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = t_pool.free[c]) {
    t_pool.free[c] = f->next;
    --t_pool.count[c];
    return f;
  }
  // Rounded up to the full class size, so that any later request of the class fits: 65 to 128
  // bytes all get 128.
  return ::operator new((c + 1) * kGranule);
}

void Release(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = t_pool.free[c];
  t_pool.free[c] = f;
  ++t_pool.count[c];
}

void Reserve(std::size_t perClass, std::size_t maxSize) {
  // For a maxSize of 300, ClassOf gives 4, so classes 0 to 4 are filled, up to 320 bytes.
  const std::size_t top = std::min(ClassOf(maxSize) + 1, kClasses);
  for (std::size_t c = 0; c < top; ++c)
    while (t_pool.count[c] < perClass) {
      auto* f = static_cast<FreeFrame*>(::operator new((c + 1) * kGranule));
      f->next = t_pool.free[c];
      t_pool.free[c] = f;
      ++t_pool.count[c];
    }
}

}  // namespace df::routine_frames
