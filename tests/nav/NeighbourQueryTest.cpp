#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <DetourProximityGrid.h>

#include "engine/nav/NeighbourQuery.h"

using namespace df;

namespace {

struct GridDeleter {
  void operator()(dtProximityGrid* g) const { dtFreeProximityGrid(g); }
};

TEST(NeighbourQuery, IsTheOneTheCrowdCalls) {
  EXPECT_TRUE(nav_detail::NeighbourQueryInstalled());
  EXPECT_NE(nav_detail::LibraryNeighbourQuery(), nullptr);
}

// Random grids as the crowd fills them (each id once, spanning one to four cells, ids in
// order) and as it never does (ids repeated apart, ids past 256, items far out, more items
// than the query takes): every query answers the library's ids in the library's order.
TEST(NeighbourQuery, AnswersAsTheLibraryDoesOnRandomGrids) {
  const nav_detail::LibraryQueryFn library = nav_detail::LibraryNeighbourQuery();
  ASSERT_NE(library, nullptr);
  struct Case {
    int items;
    float spread;  // items lie within +-spread m
    float radius;  // largest half-size of an item
    bool crowdLike;
  };
  const Case cases[] = {{10, 25.0f, 0.5f, true},  {103, 6.0f, 0.5f, true}, {256, 12.0f, 2.0f, true},
                        {300, 40.0f, 3.0f, false}, {600, 8.0f, 1.0f, false}};
  std::mt19937 rng(20261225);
  int compared = 0, filled = 0;
  for (const Case& c : cases) {
    for (float cellSize : {1.5f, 6.0f, 10.0f}) {
      SCOPED_TRACE(testing::Message() << c.items << " items, cell " << cellSize);
      std::unique_ptr<dtProximityGrid, GridDeleter> grid(dtAllocProximityGrid());
      ASSERT_TRUE(grid->init(c.items * 4, cellSize));
      std::uniform_real_distribution<float> at(-c.spread, c.spread), half(0.05f, c.radius);
      std::uniform_int_distribution<int> anyId(0, 1999);
      for (int i = 0; i < c.items; ++i) {
        const float x = at(rng), z = at(rng), r = half(rng);
        const unsigned short id = static_cast<unsigned short>(c.crowdLike ? i : anyId(rng));
        grid->addItem(id, x - r, z - r, x + r, z + r);
      }
      std::uniform_real_distribution<float> range(0.5f, 2.0f * c.spread);
      for (int q = 0; q < 200; ++q) {
        const float x = at(rng), z = at(rng), h = range(rng);
        for (int maxIds : {1, 6, 32, 4096}) {
          std::vector<unsigned short> want(static_cast<size_t>(maxIds) + 1, 0xbeef), got = want;
          const int n = library(grid.get(), x - h, z - h, x + h, z + h, want.data(), maxIds);
          const int m = grid->queryItems(x - h, z - h, x + h, z + h, got.data(), maxIds);
          ASSERT_EQ(m, n) << "query " << q << " max " << maxIds;
          ASSERT_EQ(got, want) << "query " << q << " max " << maxIds;
          ++compared;
          if (n == maxIds) ++filled;
        }
      }
    }
  }
  // Both the capped answers and the open ones were compared.
  EXPECT_GT(filled, compared / 10);
  EXPECT_LT(filled, compared);
}

}  // namespace
