#pragma once
// Routines are C++20 coroutines run by the engine's scheduler: they start at once, run until
// their first wait, and resume in the routine phase of a later frame.
//
//   df::Routine Blink(Light& l) {
//     co_await df::WaitSeconds(0.5f);       // game time: stretches under slow motion
//     co_await df::WaitRealSeconds(0.1f);   // real time
//     co_await df::WaitUntil([&] { return ready; });
//     co_await df::NextFrame();
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/RoutineFrames.h"

namespace df {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Routine };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;
  std::function<bool()> predicate;
  std::uint64_t routine = 0;  // for WaitKind::Routine
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    static void* operator new(std::size_t size) { return routine_frames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      routine_frames::Release(frame, size);
    }

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }
  Handle Release() { return std::exchange(_h, {}); }

 private:
  Handle _h;
};

// Identifies a started routine; reads as finished once it has ended or been stopped.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return {RoutineWait{WaitKind::NextFrame, 0.0, {}, 0}}; }
inline detail::WaitAwaiter WaitSeconds(double s) { return {RoutineWait{WaitKind::GameSeconds, s, {}, 0}}; }
inline detail::WaitAwaiter WaitRealSeconds(double s) {
  return {RoutineWait{WaitKind::RealSeconds, s, {}, 0}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> p) {
  return {RoutineWait{WaitKind::Until, 0.0, std::move(p), 0}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> p) {
  return {RoutineWait{WaitKind::Until, 0.0, [p = std::move(p)] { return !p(); }, 0}};
}
// Waits until another started routine has finished.
inline detail::WaitAwaiter WaitFor(RoutineHandle h) {
  return {RoutineWait{WaitKind::Routine, 0.0, {}, h.id}};
}

}  // namespace df
