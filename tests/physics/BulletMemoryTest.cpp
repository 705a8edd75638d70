// Bullet's blocks come back from the pool once freed, so bodies meeting and parting in a
// fight stop costing heap allocations once the pool has grown to the fight's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/physics/BulletMemory.h"

namespace {

TEST(BulletMemory, FreedBlocksAreHandedOutAgainAndLiveOnesNeverShared) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the pool stands aside under the address sanitizer";
#endif
  df::UseBulletMemoryPool();
  // Sizes of every class Bullet asks for in play, and one beyond a chunk.
  for (std::size_t size : {1u, 16u, 24u, 100u, 4096u, 70000u, 300000u}) {
    std::vector<void*> live;
    for (int i = 0; i < 40; ++i) live.push_back(btAlignedAlloc(size, 16));
    std::set<void*> distinct(live.begin(), live.end());
    EXPECT_EQ(distinct.size(), live.size()) << size;
    for (void* p : live) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
      std::memset(p, 0xab, size);  // the whole block is ours to write
    }
    for (void* p : live) btAlignedFree(p);
    std::set<void*> again;
    for (int i = 0; i < 40; ++i) again.insert(btAlignedAlloc(size, 16));
    EXPECT_EQ(again, distinct) << "size " << size << ": freed blocks were not reused";
    for (void* p : again) btAlignedFree(p);
  }
}

}  // namespace
