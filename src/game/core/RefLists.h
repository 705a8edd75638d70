#pragma once
// Lists of handles to characters that the session, the stages and the controllers keep: a
// character joins at most once and leaves wherever it stands.
#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace reflists {

template <class T> void AddUnique(std::vector<df::Ref<T>>& list, T* item) {
  for (auto& r : list) {
    if (r.Get() == item) return;
  }
  list.emplace_back(item);
}

template <class T> bool Contains(const std::vector<df::Ref<T>>& list, const df::Ref<T>& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T> void RemoveAll(std::vector<df::Ref<T>>& list, T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const df::Ref<T>& r) { return r.Get() == item; }),
             list.end());
}

}  // namespace reflists
