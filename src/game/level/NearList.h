#pragma once
// The characters near one watcher: each frame every live character of the level's list joins
// (once, at the end) while it is in range and leaves when it is not, and the rest of the list
// keeps its order (the nearest wins ties by it). One join-or-leave scan of the near list per
// character is quadratic in a crowd; this gives the same list from a few sorted passes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

// Room for a stage's characters made with the watcher, while the level loads, so play does
// not allocate; a crowd past it grows the lists once.
struct NearListScratch {
  NearListScratch() {
    leaving.reserve(64);
    present.reserve(128);
    inRange.reserve(64);
  }
  std::vector<std::uint64_t> leaving, present;
  std::vector<signed char> inRange;  // per character of the level's list: -1 gone, 0 out, 1 in
};

namespace near_detail {
inline std::uint64_t Key(df::ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
}  // namespace near_detail

template <class T, class InRange>
void UpdateNearList(std::vector<df::Ref<T>>& near, const std::vector<df::Ref<T>>& all, InRange inRange,
                    NearListScratch& scratch) {
  using near_detail::Key;
  std::vector<std::uint64_t>& leaving = scratch.leaving;
  std::vector<std::uint64_t>& present = scratch.present;
  std::vector<signed char>& verdict = scratch.inRange;
  leaving.clear();
  present.clear();
  verdict.clear();
  if (leaving.capacity() < all.size()) leaving.reserve(std::max<std::size_t>(64, 2 * all.size()));
  if (verdict.capacity() < all.size()) verdict.reserve(std::max<std::size_t>(64, 2 * all.size()));
  if (present.capacity() < all.size() + near.size())
    present.reserve(std::max<std::size_t>(128, 2 * (all.size() + near.size())));

  // Who is out of range goes; a handle is the same character exactly when its id is.
  for (const df::Ref<T>& r : all) {
    T* c = r.Get();
    verdict.push_back(!c ? -1 : inRange(*c) ? 1 : 0);
    if (verdict.back() == 0) leaving.push_back(Key(r.id()));
  }
  std::sort(leaving.begin(), leaving.end());
  if (!leaving.empty())
    near.erase(std::remove_if(near.begin(), near.end(),
                              [&](const df::Ref<T>& r) {
                                return std::binary_search(leaving.begin(), leaving.end(), Key(r.id()));
                              }),
               near.end());

  // Who is in range and not yet listed comes last, in the level's order.
  for (const df::Ref<T>& r : near) present.push_back(Key(r.id()));
  std::sort(present.begin(), present.end());
  const std::size_t listed = present.size();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (verdict[i] != 1) continue;
    const std::uint64_t key = Key(all[i].id());
    if (std::binary_search(present.begin(), present.begin() + static_cast<std::ptrdiff_t>(listed), key)) continue;
    // Joined this frame already (a character listed twice by the level).
    if (std::find(present.begin() + static_cast<std::ptrdiff_t>(listed), present.end(), key) != present.end()) continue;
    present.push_back(key);
    // Room for everyone at the first join, rather than growing one by one.
    if (near.size() == near.capacity()) near.reserve(std::max<std::size_t>(64, 2 * all.size()));
    near.push_back(all[i]);
  }
}
