#include "game/core/FrameTimeCheck.h"

#include <algorithm>

void FrameTimeCheck::Restart() {
  _warmUpLeft = kWarmUpFrames;
  _samples.clear();
  _median = 0.0;
}

FrameTimeCheck::Verdict FrameTimeCheck::AddFrame(double seconds) {
  if (_warmUpLeft > 0) {
    --_warmUpLeft;
    return Verdict::Measuring;
  }
  if (_samples.empty()) _samples.reserve(kMeasuredFrames);
  // A negative or NaN time (a clock step) counts as no time rather than poisoning the run.
  _samples.push_back(seconds > 0.0 ? seconds : 0.0);
  if (int(_samples.size()) < kMeasuredFrames) return Verdict::Measuring;
  std::nth_element(_samples.begin(), _samples.begin() + kMeasuredFrames / 2, _samples.end());
  _median = _samples[kMeasuredFrames / 2];
  _samples.clear();
  _warmUpLeft = 0;
  return _median > kBudgetSeconds ? Verdict::TooSlow : Verdict::Holds;
}
