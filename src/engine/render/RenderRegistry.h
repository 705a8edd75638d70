#pragma once
// The enabled components of one kind, kept by the components themselves as they are
// enabled and disabled, so the render system never walks the whole object tree.
#include <algorithm>
#include <vector>

namespace df {

template <class T>
class RenderRegistry {
 public:
  static std::vector<T*>& All() {
    // Room made on first use (the first frame drawn), so outlines and effects switched on in a
    // fight do not grow it.
    static std::vector<T*> items = [] {
      std::vector<T*> v;
      v.reserve(256);
      return v;
    }();
    return items;
  }
  static void Add(T* c) {
    auto& v = All();
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  }
  // Order is kept: the first camera or light found stays the first.
  static void Remove(T* c) {
    auto& v = All();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
};

}  // namespace df
