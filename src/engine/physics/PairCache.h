#pragma once
// Bullet's hashed pair cache, with the same pairs in the same order (so contacts, islands and
// the solver see exactly what they would without it), that also knows which pairs matter to
// whom. A crowd's trigger volumes brush hundreds of neighbours' bones; those pairs must stay
// (leaving them out reorders the cache and with it how bodies move), but the narrow phase,
// the island search and trigger tracking need not walk them every step. Each list is a bit
// per place in the pair array, moved along with the pairs, so a walk costs a word per 64
// pairs plus the pairs it visits, in array order.
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace df::physics_detail {

class PairCache : public btHashedOverlappingPairCache {
 public:
  // Whether a broadphase object's side reacts to trigger events.
  using HearsFn = bool (*)(const void* context, const btCollisionObject& object);

  PairCache(HearsFn hears, const void* context);

  // Some object's hearing changed: the heard list is worked out again before its next walk.
  void HearingChanged() { _heardStale = true; }

  // Pairs where both sides take contacts (the only ones the narrow phase acts on).
  template <class F>
  void ForEachSolid(F&& visit) {
    btBroadphasePairArray& pairs = Pairs();
    for (int i = Next(_solid, 0); i >= 0; i = Next(_solid, i + 1)) visit(pairs[i]);
  }
  // Pairs with a trigger side where either side hears.
  template <class F>
  void ForEachHeard(F&& visit) {
    if (_heardStale) RebuildHeard();
    btBroadphasePairArray& pairs = Pairs();
    for (int i = Next(_heard, 0); i >= 0; i = Next(_heard, i + 1)) visit(pairs[i]);
  }

  // While set, the pair count and array read as the solid pairs alone, in order: Bullet's
  // island search walks the cache through these, and only those pairs can join islands.
  void ShowSolidOnly(bool on);

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                              btDispatcher* dispatcher) override;
  // The dispatcher's narrow phase: trigger pairs are passed over unvisited.
  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                  const btDispatcherInfo& info) override;
  using btHashedOverlappingPairCache::processAllOverlappingPairs;
  // (Sorting the array, the one other change to its order, is for caches with deferred
  // removal; this one removes at once and is never sorted.)

  btBroadphasePair* getOverlappingPairArrayPtr() override;
  const btBroadphasePair* getOverlappingPairArrayPtr() const override;
  int getNumOverlappingPairs() const override;

 private:
  btBroadphasePairArray& Pairs() { return btHashedOverlappingPairCache::getOverlappingPairArray(); }
  const btBroadphasePairArray& Pairs() const { return btHashedOverlappingPairCache::getOverlappingPairArray(); }
  bool Solid(const btBroadphasePair& pair) const;
  bool Heard(const btBroadphasePair& pair) const;
  void Resize(std::size_t pairs);
  void Set(std::vector<std::uint64_t>& bits, int i, bool on);
  static bool Get(const std::vector<std::uint64_t>& bits, int i) { return (bits[i >> 6] >> (i & 63)) & 1u; }
  // First set bit at or after `from`, -1 if none.
  int Next(const std::vector<std::uint64_t>& bits, int from) const;
  void RebuildHeard();

  HearsFn _hears;
  const void* _context;
  std::vector<std::uint64_t> _solid, _heard;
  bool _heardStale = false;
  bool _solidOnly = false;
  btAlignedObjectArray<btBroadphasePair> _solidView;
};

}  // namespace df::physics_detail
