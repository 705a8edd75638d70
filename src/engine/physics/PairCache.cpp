/*
 * Keeps two bit lists beside Bullet's pair array, one bit per array place: pairs that are solid,
 * and trigger pairs that someone hears. Adding a pair works out its bits, removing one moves the
 * last pair's bits into the gap, and walks use Next to jump between set bits. The bits match the
 * array only while adds and removes pass through these overrides.
 */
#include "engine/physics/PairCache.h"

#include <bit>

namespace df::physics_detail {

PairCache::PairCache(HearsFn hears, const void* context) : _hears(hears), _context(context) {
  // A crowded level's pairs, so play does not grow the lists.
  Resize(1 << 16);
  _solidView.reserve(1024);
}

bool PairCache::Solid(const btBroadphasePair& pair) const {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  return a->hasContactResponse() && b->hasContactResponse();
}

bool PairCache::Heard(const btBroadphasePair& pair) const {
  // Solid pairs are ruled out first, so the hearing callback is asked only about pairs with a
  // trigger side.
  if (Solid(pair)) return false;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  return _hears(_context, *a) || _hears(_context, *b);
}

void PairCache::Resize(std::size_t pairs) {
  // Rounds up to whole words: 65 pairs need (65 + 63) / 64 = 2.
  const std::size_t words = (pairs + 63) / 64;
  if (_solid.size() >= words) return;
  _solid.resize(std::max(words, _solid.size() * 2), 0);
  _heard.resize(_solid.size(), 0);
}

void PairCache::Set(std::vector<std::uint64_t>& bits, int i, bool on) {
  const std::uint64_t mask = std::uint64_t{1} << (i & 63);
  if (on) bits[i >> 6] |= mask;
  else bits[i >> 6] &= ~mask;
}

int PairCache::Next(const std::vector<std::uint64_t>& bits, int from) const {
  const int count = Pairs().size();
  // Also keeps the read of bits[w] inside the list when a walk has just visited the last pair.
  if (from >= count) return -1;
  std::size_t w = static_cast<std::size_t>(from) >> 6;
  // Masks off the places before the start: from 70 gives word 1 with its low 6 bits cleared.
  std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
  const std::size_t words = (static_cast<std::size_t>(count) + 63) >> 6;
  while (word == 0) {
    if (++w >= words) return -1;
    word = bits[w];
  }
  return static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = Pairs().size();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  const int after = Pairs().size();
  // A new pair goes to the end of the array; an old one is found where it stands.
  if (after > before) {
    Resize(static_cast<std::size_t>(after));
    const int i = after - 1;
    const btBroadphasePair& p = Pairs()[i];
    Set(_solid, i, Solid(p));
    Set(_heard, i, Heard(p));
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
  btBroadphasePair* pair = findPair(proxy0, proxy1);
  if (!pair) return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  // The place has to be worked out before the base call, which takes the pair out of the array.
  const int i = static_cast<int>(pair - &Pairs()[0]);
  const int last = Pairs().size() - 1;
  void* user = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  // Bullet moves the last pair into the freed place.
  Set(_solid, i, Get(_solid, last));
  Set(_heard, i, Get(_heard, last));
  // Next scans whole words, so a bit left set here would give a place past the array's end.
  // Clearing comes after the copy so that removing the last pair itself (i == last) also ends with
  // clear bits.
  Set(_solid, last, false);
  Set(_heard, last, false);
  return user;
}

void PairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                           const btDispatcherInfo& info) {
  // This mode is left to Bullet's own walk, which visits the trigger pairs as well.
  if (info.m_deterministicOverlappingPairs) {
    btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher, info);
    return;
  }
  btBroadphasePairArray& pairs = Pairs();
  for (int i = Next(_solid, 0); i >= 0;) {
    btBroadphasePair& pair = pairs[i];
    if (callback->processOverlap(pair)) {
      // Removed: the last pair now stands here, so look at this place again.
      removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
      i = Next(_solid, i);
    } else {
      i = Next(_solid, i + 1);
    }
  }
}

void PairCache::RebuildHeard() {
  for (int i = 0; i < Pairs().size(); ++i) Set(_heard, i, Heard(Pairs()[i]));
  _heardStale = false;
}

// The view is a copy taken at this call: pairs added or removed while it is on do not show in it.
// The fill reads the real array through Pairs(), which the flag does not affect.
void PairCache::ShowSolidOnly(bool on) {
  _solidOnly = on;
  if (!on) return;
  _solidView.resizeNoInitialize(0);
  ForEachSolid([&](const btBroadphasePair& pair) { _solidView.push_back(pair); });
}

btBroadphasePair* PairCache::getOverlappingPairArrayPtr() {
  return _solidOnly ? &_solidView[0] : btHashedOverlappingPairCache::getOverlappingPairArrayPtr();
}
const btBroadphasePair* PairCache::getOverlappingPairArrayPtr() const {
  return _solidOnly ? &_solidView[0] : btHashedOverlappingPairCache::getOverlappingPairArrayPtr();
}
int PairCache::getNumOverlappingPairs() const {
  return _solidOnly ? _solidView.size() : btHashedOverlappingPairCache::getNumOverlappingPairs();
}

}  // namespace df::physics_detail
