#pragma once
// Which standing agents nothing can touch during one crowd step. Each agent is a circle on the
// ground that may travel up to its reach before the step's collisions are done; a standing one
// that nobody can come within touching distance of is neither pushed nor pushes, so the step
// leaves it exactly where it stands. A standing agent that someone may touch can be pushed,
// and then reaches as far as its pushes carry it, which may bring it to others in turn.
#include <cstdint>
#include <vector>

namespace df {

class NavTouchGrid {
 public:
  struct Probe {
    float x = 0.0f, z = 0.0f;
    float radius = 0.0f;
    float reach = 0.0f;      // how far it may travel this step on its own (none when standing)
    float pushReach = 0.0f;  // how far pushes can carry it, should anyone touch it
    bool standing = false;   // a candidate for being left alone
  };

  // Room for this many probes, so stepping a crowd that size allocates nothing.
  void Reserve(int probes);

  // untouched[i] is set for each standing probe that no other probe can touch this step.
  void FindUntouched(const std::vector<Probe>& probes, std::vector<char>& untouched);

 private:
  int CellOf(const Probe& p, int& cx, int& cz) const;
  // Calls visit(probe, index) for the others in the 3x3 cells round probe i until it answers
  // true; with untouchedOnly, passes over cells where nobody is left untouched.
  template <class Visit>
  bool AnyWithin(const std::vector<Probe>& probes, int i, bool untouchedOnly, Visit&& visit) const;
  // Probe i is touched: it may be pushed, and reach others.
  void Touch(int i, std::vector<char>& untouched);

  float _invCell = 1.0f;
  int _mask = 0;
  std::vector<int> _heads, _next, _cellX, _cellZ, _queue;
  std::vector<int> _untouchedIn;  // per bucket: untouched standing probes in its cells
};

}  // namespace df
