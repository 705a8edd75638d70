#pragma once
// Shown components of one interface type, kept as they are enabled and disabled, so the
// interface system does not scan every component of a level each frame. Entries are
// handles: one that outlived its engine reads empty and is dropped.
#include <algorithm>
#include <vector>
#include "engine/core/Component.h"

namespace df {

template <class T> class UiRegistry {
 public:
  static void Add(T* c) { List().push_back(Ref<T>(c)); }
  static void Remove(T* c) {
    auto& l = List();
    l.erase(std::remove_if(l.begin(), l.end(), [c](const Ref<T>& r) { return !r || r.Get() == c; }), l.end());
  }
  // The live entries of `world`, in the order they were shown.
  static void Collect(const World& world, std::vector<T*>& out) {
    out.clear();
    auto& l = List();
    size_t w = 0;
    for (size_t i = 0; i < l.size(); ++i) {
      T* t = l[i].Get();
      if (!t) continue;
      l[w++] = l[i];
      if (&t->gameObject().world() == &world) out.push_back(t);
    }
    l.resize(w);
  }

 private:
  static std::vector<Ref<T>>& List() {
    // Room made on first use, so panels shown in a fight do not grow it.
    static std::vector<Ref<T>> list = [] {
      std::vector<Ref<T>> l;
      l.reserve(256);
      return l;
    }();
    return list;
  }
};

}  // namespace df
