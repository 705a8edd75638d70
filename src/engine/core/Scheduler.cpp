#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Time.h"

namespace df {

Scheduler::~Scheduler() {
  for (auto& r : _routines) {
    if (r.handle) r.handle.destroy();
  }
}

void Scheduler::Push(PendingCall call) {
  _heap.push_back(std::move(call));
  std::push_heap(_heap.begin(), _heap.end(), Later{});
}

void Scheduler::Invoke(Component& c, std::string_view method, float delay, float rate) {
  const int handler = c.Type().FindHandler(method);
  if (handler < 0) return;  // a name the component lacks is ignored
  Component::InvokeCounter& counter = c.CounterFor(handler);
  ++counter.pending;
  Push({_time.time + std::max(0.0f, delay), _seq++, Ref<Component>(&c), handler, rate,
        counter.epoch, c._invokeEpochAll});
}

void Scheduler::CancelInvoke(Component& c) {
  ++c._invokeEpochAll;
  for (auto& counter : c._invokes) counter.pending = 0;
}

void Scheduler::CancelInvoke(Component& c, std::string_view method) {
  const int handler = c.Type().FindHandler(method);
  // No counter: nothing of that name was ever invoked, so nothing is pending.
  Component::InvokeCounter* counter = handler < 0 ? nullptr : c.FindCounter(handler);
  if (!counter) return;
  ++counter->epoch;
  counter->pending = 0;
}

bool Scheduler::IsInvoking(const Component& c) const {
  for (const auto& counter : c._invokes) {
    if (counter.pending > 0) return true;
  }
  return false;
}

bool Scheduler::IsInvoking(const Component& c, std::string_view method) const {
  const int handler = c.Type().FindHandler(method);
  for (const auto& counter : c._invokes) {
    if (counter.handler == handler) return counter.pending > 0;
  }
  return false;
}

void Scheduler::RunDueInvokes() {
  // Repeating calls wait here until every due call has run; the buffer is kept between
  // frames so that lights ticking every tenth of a second allocate nothing.
  std::vector<PendingCall>& repeats = _repeats;
  repeats.clear();
  while (!_heap.empty() && _heap.front().due <= _time.time) {
    std::pop_heap(_heap.begin(), _heap.end(), Later{});
    PendingCall call = std::move(_heap.back());
    _heap.pop_back();
    Component* c = call.target.Get();
    if (!c) continue;
    Component::InvokeCounter& counter = c->CounterFor(call.handler);
    if (call.epoch != counter.epoch || call.epochAll != c->_invokeEpochAll) continue;  // cancelled
    const bool repeating = call.rate > 0.0f;
    if (!repeating) --counter.pending;
    const HandlerInfo& h = c->Type().handlers[static_cast<size_t>(call.handler)];
    h.call(*c, CallArg{});
    if (repeating && call.target.Get()) {
      Component::InvokeCounter& after = call.target->CounterFor(call.handler);
      if (call.epoch == after.epoch && call.epochAll == call.target->_invokeEpochAll) {
        call.due += call.rate;
        call.seq = _seq++;
        repeats.push_back(std::move(call));
      }
    }
  }
  for (auto& r : repeats) Push(std::move(r));
  repeats.clear();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const std::uint64_t id = _nextRoutineId++;
  _routines.push_back(RoutineEntry{id, Ref<Component>(&owner), h, _time.frameCount, 0.0});
  // The routine runs at once up to its first wait, as a call would. Entries are only ever
  // erased in RunRoutines, so the index stays valid while routines start routines.
  if (!Resume(_routines.size() - 1)) {
    _routines[FindIndex(id)].stopped = true;
    return {};
  }
  return RoutineHandle{id};
}

size_t Scheduler::FindIndex(std::uint64_t id) const {
  for (size_t i = 0; i < _routines.size(); ++i) {
    if (_routines[i].id == id) return i;
  }
  return _routines.size();
}

// Resumes one routine; false when it has finished (a failure rethrows).
bool Scheduler::Resume(size_t index) {
  Routine::Handle h = _routines[index].handle;
  _routines[index].running = true;
  h.promise().wait = RoutineWait{};
  h.resume();
  RoutineEntry& e = _routines[index];  // the vector may have grown
  e.running = false;
  if (h.promise().error) {
    auto error = h.promise().error;
    h.promise().error = nullptr;
    e.stopped = true;
    std::rethrow_exception(error);
  }
  if (h.done() || e.stopped) return false;
  const RoutineWait& w = h.promise().wait;
  e.startedFrame = _time.frameCount;
  e.waitStart = w.kind == WaitKind::RealSeconds ? _time.unscaledTime : _time.time;
  return true;
}

bool Scheduler::Ready(const RoutineEntry& e) const {
  const RoutineWait& w = e.handle.promise().wait;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return _time.frameCount > e.startedFrame;
    case WaitKind::GameSeconds:
      return _time.frameCount > e.startedFrame && _time.time - e.waitStart >= w.seconds - 1e-9;
    case WaitKind::RealSeconds:
      return _time.frameCount > e.startedFrame &&
             _time.unscaledTime - e.waitStart >= w.seconds - 1e-9;
    case WaitKind::Until:
      return w.predicate && w.predicate();
    case WaitKind::Routine:
      return !IsRunning(RoutineHandle{w.routine});
  }
  return true;
}

void Scheduler::RunRoutines() {
  const size_t count = _routines.size();  // routines started now wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = _routines[i];
    if (e.stopped) continue;
    Component* owner = e.owner.Get();
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      e.stopped = true;  // owner gone or hidden: the routine ends
      continue;
    }
    if (!Ready(e)) continue;
    if (!Resume(i)) _routines[i].stopped = true;
  }
  std::erase_if(_routines, [](RoutineEntry& r) {
    if (!r.stopped || r.running) return false;
    r.handle.destroy();
    return true;
  });
}

void Scheduler::Stop(RoutineHandle h) {
  for (auto& r : _routines) {
    if (r.id == h.id) r.stopped = true;
  }
}

void Scheduler::StopAll(const Component& owner) {
  const ObjectId id = owner.id();
  for (auto& r : _routines) {
    if (r.owner.id() == id) r.stopped = true;
  }
}

bool Scheduler::IsRunning(RoutineHandle h) const {
  for (const auto& r : _routines) {
    if (r.id == h.id) return !r.stopped;
  }
  return false;
}

}  // namespace df
