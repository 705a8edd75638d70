/*
 * Holds scheduled events sorted by frame and feeds those that are due at each Poll.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include "engine/input/Input.h"

namespace df {

void ScriptedInputSource::At(std::uint64_t frame, const InputEvent& e) {
  // upper_bound lands after equal frames, so events for one frame keep the order they were added.
  auto it = std::upper_bound(_queue.begin(), _queue.end(), frame,
                             [](std::uint64_t f, const Scheduled& s) { return f < s.frame; });
  _queue.insert(it, Scheduled{frame, e});
}

void ScriptedInputSource::Poll(Input& input) {
  while (!_queue.empty() && _queue.front().frame <= _frame) {
    input.Feed(_queue.front().event);
    _queue.pop_front();
  }
  ++_frame;
}

}  // namespace df
