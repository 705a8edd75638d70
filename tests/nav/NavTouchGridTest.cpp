#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavTouchGrid.h"

using df::NavTouchGrid;

namespace {

NavTouchGrid::Probe Standing(float x, float z) {
  NavTouchGrid::Probe p;
  p.x = x;
  p.z = z;
  p.radius = 0.5f;
  p.pushReach = 1.4f;
  p.standing = true;
  return p;
}

NavTouchGrid::Probe Walking(float x, float z, float reach) {
  NavTouchGrid::Probe p = Standing(x, z);
  p.standing = false;
  p.reach = reach;
  return p;
}

// Who may be pushed: by overlapping anyone, by a walker that may reach it, and by a standing
// agent pushed in turn (however long the chain); one just out of everyone's reach is not.
TEST(NavTouchGrid, FindsWhoCanBeTouched) {
  struct Case {
    const char* what;
    std::vector<NavTouchGrid::Probe> probes;
    std::vector<char> untouched;
  };
  const Case cases[] = {
      {"two far apart", {Standing(0, 0), Standing(10, 0)}, {1, 1}},
      {"two overlapping", {Standing(0, 0), Standing(0.9f, 0)}, {0, 0}},
      {"two just apart", {Standing(0, 0), Standing(1.1f, 0)}, {1, 1}},
      // 0.5 + 0.5 + 0.1 + 1.4 = 2.5 m: within it, the walker may touch the first.
      {"walker near", {Standing(0, 0), Walking(2.4f, 0, 0.1f)}, {0, 0}},
      {"walker out of reach", {Standing(0, 0), Walking(2.6f, 0, 0.1f)}, {1, 0}},
      // The walker pushes the first, which may be pushed 1.4 m into the second (2.4 m off), and
      // that into the third; the fourth stands 2.5 m beyond the third.
      {"chain",
       {Walking(-2.4f, 0, 0.1f), Standing(0, 0), Standing(2.3f, 0), Standing(4.6f, 0), Standing(7.1f, 0)},
       {0, 0, 0, 0, 1}},
      {"chain along z across cells",
       {Walking(0, -2.4f, 0.1f), Standing(0, 0), Standing(0, 2.3f), Standing(0, 4.6f), Standing(0, 20.0f)},
       {0, 0, 0, 0, 1}},
      {"nobody standing", {Walking(0, 0, 0.1f), Walking(0.5f, 0, 0.1f)}, {0, 0}},
  };
  NavTouchGrid grid;
  std::vector<char> untouched;
  for (const Case& c : cases) {
    grid.FindUntouched(c.probes, untouched);
    EXPECT_EQ(untouched, c.untouched) << c.what;
  }
}

}  // namespace
