#pragma once
// Judges the first frames of play at a quality: after a warm-up (loading, the fade-in,
// first shader builds) it takes the median of a run of frame times and says whether the
// quality holds 60 frames per second. The median ignores the odd slow frame.
#include <vector>

class FrameTimeCheck {
 public:
  enum class Verdict { Measuring, Holds, TooSlow };

  static constexpr int kWarmUpFrames = 60;
  static constexpr int kMeasuredFrames = 90;
  // A sixtieth of a second and a tenth more: a machine just at the budget keeps its quality.
  static constexpr double kBudgetSeconds = 1.1 / 60.0;

  void Restart();
  // One frame's wall time; the verdict once the run is full, Measuring until then.
  Verdict AddFrame(double seconds);
  double medianSeconds() const { return _median; }

 private:
  int _warmUpLeft = kWarmUpFrames;
  std::vector<double> _samples;
  double _median = 0.0;
};
