#include "engine/nav/NeighbourQuery.h"

#include <dlfcn.h>

#include <DetourCommon.h>
#include <DetourProximityGrid.h>

#include <cstdint>

// Detour's crowd finds each agent's neighbours through this one query, and its own copy checks
// every item found against all ids taken so far: in a packed crowd, where each query fills
// its 32 places, that check costs more than the rest of the neighbour search. This definition
// takes the library's place (the crowd calls it through the symbol table) and answers the
// same ids in the same order, the items walked in the same cell and chain order, but an id
// is checked against the list only when a bit filter says it may already be there.
// Active-agent ids below 256 have a bit each, so a crowd of that size never checks at all.
int dtProximityGrid::queryItems(const float minx, const float miny, const float maxx, const float maxy,
                                unsigned short* ids, const int maxIds) const {
  const int iminx = static_cast<int>(dtMathFloorf(minx * m_invCellSize));
  const int iminy = static_cast<int>(dtMathFloorf(miny * m_invCellSize));
  const int imaxx = static_cast<int>(dtMathFloorf(maxx * m_invCellSize));
  const int imaxy = static_cast<int>(dtMathFloorf(maxy * m_invCellSize));
  std::uint64_t taken[4] = {0, 0, 0, 0};
  int n = 0;
  for (int y = iminy; y <= imaxy; ++y) {
    for (int x = iminx; x <= imaxx; ++x) {
      // The same cell hash as the grid's own.
      const int h = ((x * 73856093) ^ (y * 19349663)) & (m_bucketsSize - 1);
      for (unsigned short idx = m_buckets[h]; idx != 0xffff; idx = m_pool[idx].next) {
        const Item& item = m_pool[idx];
        if (item.x != x || item.y != y) continue;
        const unsigned id = item.id;
        std::uint64_t& word = taken[(id >> 6) & 3];
        const std::uint64_t bit = std::uint64_t{1} << (id & 63);
        if (word & bit) {
          bool found = false;
          for (int i = 0; i < n && !found; ++i) found = ids[i] == item.id;
          if (found) continue;
        }
        if (n >= maxIds) return n;
        word |= bit;
        ids[n++] = item.id;
      }
    }
  }
  return n;
}

namespace df::nav_detail {

namespace {
// The query above as the dynamic linker names it.
constexpr const char* kQuerySymbol = "_ZNK15dtProximityGrid10queryItemsEffffPti";
}  // namespace

bool NeighbourQueryInstalled() {
  void* first = dlsym(RTLD_DEFAULT, kQuerySymbol);
  void* library = dlsym(RTLD_NEXT, kQuerySymbol);
  return first && library && first != library;
}

LibraryQueryFn LibraryNeighbourQuery() {
  return reinterpret_cast<LibraryQueryFn>(dlsym(RTLD_NEXT, kQuerySymbol));
}

}  // namespace df::nav_detail
