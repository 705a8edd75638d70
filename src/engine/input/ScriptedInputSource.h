#pragma once
// The headless twin of the SDL source: events queued by tests or a bot, each delivered in
// the frame it is scheduled for (frames count Poll calls, starting at 0).
#include <cstdint>
#include <deque>
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace df {

class ScriptedInputSource : public InputSource {
 public:
  // Delivered at the next Poll.
  void Push(const InputEvent& e) { At(_frame, e); }
  // Delivered at the Poll of frame `frame` (or the next one, if that has passed).
  void At(std::uint64_t frame, const InputEvent& e);

  void Poll(Input& input) override;
  std::uint64_t frame() const { return _frame; }
  bool empty() const { return _queue.empty(); }

 private:
  struct Scheduled {
    std::uint64_t frame;
    InputEvent event;
  };
  std::deque<Scheduled> _queue;  // kept sorted by frame, stable for equal frames
  std::uint64_t _frame = 0;
};

}  // namespace df
