#pragma once
// Delayed and repeating named calls, and routines. Calls are kept in a heap by due time, so
// thousands pending cost nothing until they are due; a cancelled call is dropped lazily when
// it reaches the top.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/CallArg.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace df {

class Component;
struct Time;

class Scheduler {
 public:
  // Room for a fight's calls and routines, so starting one in play does not allocate.
  explicit Scheduler(const Time& time) : _time(time) {
    _heap.reserve(1024);
    _repeats.reserve(256);
    _routines.reserve(512);
  }
  ~Scheduler();

  // Named calls of a component's own handlers, in game time.
  void Invoke(Component& c, std::string_view method, float delay, float rate);
  void CancelInvoke(Component& c);
  void CancelInvoke(Component& c, std::string_view method);
  bool IsInvoking(const Component& c) const;
  bool IsInvoking(const Component& c, std::string_view method) const;
  // Fires every call due by now; a repeating call fires at most once per frame.
  void RunDueInvokes();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle h);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle h) const;
  void RunRoutines();

  size_t pendingInvokeCount() const { return _heap.size(); }
  size_t routineCount() const { return _routines.size(); }

 private:
  struct PendingCall {
    double due;
    std::uint64_t seq;
    Ref<Component> target;
    int handler;
    float rate;  // < 0: once
    unsigned epoch;
    unsigned epochAll;
  };
  struct Later {
    bool operator()(const PendingCall& a, const PendingCall& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct RoutineEntry {
    std::uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
    std::int64_t startedFrame;
    double waitStart;
    bool running = false;
    bool stopped = false;
  };

  void Push(PendingCall call);
  bool Resume(size_t index);
  bool Ready(const RoutineEntry& e) const;
  size_t FindIndex(std::uint64_t id) const;

  const Time& _time;
  std::vector<PendingCall> _heap;
  std::vector<PendingCall> _repeats;  // RunDueInvokes' re-queued calls, reused
  std::uint64_t _seq = 0;
  std::vector<RoutineEntry> _routines;
  std::uint64_t _nextRoutineId = 1;
};

}  // namespace df
