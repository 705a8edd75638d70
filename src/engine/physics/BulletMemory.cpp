#include "engine/physics/BulletMemory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

namespace df {

namespace {

// Blocks come in power-of-two sizes, carved from chunks of one size each; a freed block waits
// on its size's list for the next request. Chunks are never given back: the pool holds what
// the busiest moment needed.
class BulletPool {
 public:
  void* Allocate(std::size_t n) {
    const int cls = ClassOf(n);
    std::lock_guard lock(_mutex);
    FreeBlock*& head = _free[cls];
    if (!head) Carve(cls);
    FreeBlock* b = head;
    head = b->next;
    --_freeCount[cls];
    return b;
  }

  void Free(void* p) {
    if (!p) return;
    std::lock_guard lock(_mutex);
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    // The chunk at or below the address; a block from before the pool was set is not in one.
    auto it = std::upper_bound(_chunks.begin(), _chunks.end(), at,
                               [](std::uintptr_t a, const Chunk& c) { return a < c.base; });
    if (it == _chunks.begin() || at >= (--it)->base + it->bytes) {
      std::free(p);
      return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = _free[it->cls];
    _free[it->cls] = b;
    ++_freeCount[it->cls];
  }

  // Every size up to `largest` gets free blocks in hand: the first contact of a kind (two
  // bodies' compounds meeting, a solver's friction rows, an island of ragdoll parts) then
  // finds its blocks ready. Small sizes, contact manifolds among them, come and go by the
  // hundred when bodies pile up, so they keep several chunks' worth.
  void Prime(std::size_t largest) {
    std::lock_guard lock(_mutex);
    for (int cls = kMinShift; cls <= ClassOf(largest); ++cls) {
      const std::size_t block = std::size_t{1} << cls;
      // The largest are the solver's and the islands' arrays: several live at once, and each
      // holds its old block while it moves to a bigger one.
      const std::size_t budget = block <= kManyBlocksUpTo       ? 4 * kChunkBytes
                                 : block < kChunkBytes / 2      ? kChunkBytes
                                 : block <= kChunkBytes         ? 4 * block
                                                                : 2 * block;
      const std::size_t want = std::max<std::size_t>(1, budget / block);
      while (_freeCount[cls] < want) Carve(cls);
    }
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Chunk {
    std::uintptr_t base;
    std::size_t bytes;
    int cls;
  };
  static constexpr int kMinShift = 4;  // 16 bytes
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static constexpr std::size_t kManyBlocksUpTo = 1024;

  static int ClassOf(std::size_t n) {
    const std::size_t size = std::max<std::size_t>(n, std::size_t{1} << kMinShift);
    return std::bit_width(size - 1);  // the power of two at or above
  }

  void Carve(int cls) {
    const std::size_t block = std::size_t{1} << cls;
    const std::size_t bytes = std::max(block, kChunkBytes);
    // From operator new, so whoever counts heap allocations sees the pool grow.
    auto* base = static_cast<unsigned char*>(::operator new(bytes));
    const Chunk chunk{reinterpret_cast<std::uintptr_t>(base), bytes, cls};
    _chunks.insert(std::upper_bound(_chunks.begin(), _chunks.end(), chunk,
                                    [](const Chunk& a, const Chunk& b) { return a.base < b.base; }),
                   chunk);
    for (std::size_t off = bytes; off >= block; off -= block) {
      auto* b = reinterpret_cast<FreeBlock*>(base + off - block);
      b->next = _free[cls];
      _free[cls] = b;
      ++_freeCount[cls];
    }
  }

  std::mutex _mutex;
  FreeBlock* _free[64] = {};
  std::size_t _freeCount[64] = {};
  std::vector<Chunk> _chunks;
};

BulletPool& Pool() {
  // Never destroyed: Bullet objects in static storage may free blocks at exit.
  static BulletPool* pool = new BulletPool;
  return *pool;
}

constexpr std::size_t kPrimedUpTo = 256 * 1024;

void* PoolAllocate(std::size_t n) { return Pool().Allocate(n); }
void PoolFree(void* p) { Pool().Free(p); }

}  // namespace

void ReserveBulletMemory() {
#if defined(__SANITIZE_ADDRESS__)
  return;
#endif
  Pool().Prime(kPrimedUpTo);
}

void UseBulletMemoryPool() {
#if defined(__SANITIZE_ADDRESS__)
  return;  // the sanitizer watches every block only while each has its own
#endif
  static std::once_flag once;
  std::call_once(once, [] {
    Pool().Prime(kPrimedUpTo);
    btAlignedAllocSetCustom(PoolAllocate, PoolFree);
  });
}

}  // namespace df
