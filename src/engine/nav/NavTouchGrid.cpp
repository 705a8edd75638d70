/*
 * Finds the standing probes that can be left alone for a crowd step, using a hashed grid of square
 * cells rebuilt on each call. FindUntouched sizes the cells so that a 3x3 search is enough, then
 * links probes into bucket chains. A first pass marks standing probes touched by movers or
 * overlaps, and a queue spreads that to whoever they may be pushed into. Touch keeps the flags,
 * bucket counts and queue in step.
 */
#include "engine/nav/NavTouchGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace df {

namespace {
// Float dust between the bounds worked out here and the crowd's own arithmetic.
constexpr float kSlack = 0.01f;

bool Touches(const NavTouchGrid::Probe& a, const NavTouchGrid::Probe& b, float reach) {
  const float touch = a.radius + b.radius + reach + kSlack;
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz <= touch * touch;
}

// Unsigned arithmetic lets negative cells and large products wrap harmlessly. The mask must be a
// power of two minus one.
int Hash(int cx, int cz, int mask) {
  return static_cast<int>((static_cast<unsigned>(cx) * 73856093u) ^ (static_cast<unsigned>(cz) * 19349663u)) & mask;
}
}  // namespace

int NavTouchGrid::CellOf(const Probe& p, int& cx, int& cz) const {
  // floor, not a plain cast, keeps cells even across zero: -0.5 falls in cell -1, not 0.
  cx = static_cast<int>(std::floor(p.x * _invCell));
  cz = static_cast<int>(std::floor(p.z * _invCell));
  return Hash(cx, cz, _mask);
}

template <class Visit>
bool NavTouchGrid::AnyWithin(const std::vector<Probe>& probes, int i, bool untouchedOnly, Visit&& visit) const {
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int cx = _cellX[i] + dx, cz = _cellZ[i] + dz;
      const int h = Hash(cx, cz, _mask);
      if (untouchedOnly && _untouchedIn[h] == 0) continue;
      for (int j = _heads[h]; j >= 0; j = _next[j])
        if (j != i && _cellX[j] == cx && _cellZ[j] == cz && visit(probes[static_cast<std::size_t>(j)], j)) return true;
    }
  }
  return false;
}

namespace {
// A power of two at least twice the probe count, never below 16: 20 probes give 64 buckets.
int BucketsFor(int probes) { return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(2 * probes, 16)))); }
}  // namespace

void NavTouchGrid::Reserve(int probes) {
  const auto n = static_cast<std::size_t>(probes);
  const auto buckets = static_cast<std::size_t>(BucketsFor(probes));
  _heads.reserve(buckets);
  _untouchedIn.reserve(buckets);
  for (std::vector<int>* v : {&_next, &_cellX, &_cellZ, &_queue}) v->reserve(n);
}

// Call only while untouched[i] is set: a second call would lower the bucket count again and queue
// i twice.
void NavTouchGrid::Touch(int i, std::vector<char>& untouched) {
  untouched[i] = 0;
  --_untouchedIn[Hash(_cellX[i], _cellZ[i], _mask)];
  _queue.push_back(i);
}

void NavTouchGrid::FindUntouched(const std::vector<Probe>& probes, std::vector<char>& untouched) {
  const int n = static_cast<int>(probes.size());
  untouched.assign(probes.size(), 0);
  float widest = 0.0f, farthest = 0.0f;
  bool anyStanding = false;
  for (const Probe& p : probes) {
    widest = std::max(widest, p.radius);
    farthest = std::max(farthest, p.reach + p.pushReach);
    anyStanding |= p.standing;
  }
  if (!anyStanding) return;
  // Anyone who can touch a probe stands within one cell of it.
  const float cell = 2.0f * widest + farthest + 2.0f * kSlack;
  _invCell = 1.0f / std::max(cell, 0.1f);
  const int buckets = BucketsFor(n);
  _mask = buckets - 1;
  _heads.assign(static_cast<std::size_t>(buckets), -1);
  _untouchedIn.assign(static_cast<std::size_t>(buckets), 0);
  _next.resize(probes.size());
  _cellX.resize(probes.size());
  _cellZ.resize(probes.size());
  for (int i = 0; i < n; ++i) {
    const int h = CellOf(probes[static_cast<std::size_t>(i)], _cellX[i], _cellZ[i]);
    _next[i] = _heads[h];
    _heads[h] = i;
    untouched[i] = probes[static_cast<std::size_t>(i)].standing;
    _untouchedIn[h] += untouched[i];
  }
  // First who is touched by someone moving, or overlaps anyone; then whoever a touched
  // standing probe, pushed as far as pushes go, may reach in turn.
  _queue.clear();
  for (int i = 0; i < n; ++i) {
    if (!untouched[i]) continue;
    const Probe& a = probes[static_cast<std::size_t>(i)];
    const bool touched = AnyWithin(probes, i, false, [&](const Probe& b, int j) {
      // A standing neighbour counts only if it overlaps already; its pushes are left to the queue
      // below.
      const float reach = b.standing ? 0.0f : b.reach + b.pushReach;
      (void)j;
      return Touches(a, b, reach);
    });
    if (touched) Touch(i, untouched);
  }
  // Touch appends to _queue during this loop, so it goes by index and rereads the size. Each probe
  // enters at most once, which bounds the work.
  for (std::size_t q = 0; q < _queue.size(); ++q) {
    const int j = _queue[q];
    const Probe& b = probes[static_cast<std::size_t>(j)];
    // In a packed crowd everyone near is touched already: skip their cells unwalked.
    AnyWithin(probes, j, true, [&](const Probe& a, int i) {
      if (untouched[i] && Touches(a, b, b.pushReach)) Touch(i, untouched);
      // Answering false keeps the search going, so every neighbour in reach is marked, not just
      // the first.
      return false;
    });
  }
}

}  // namespace df
