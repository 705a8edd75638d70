#pragma once
// A handle to an object that may die: it reads as empty once its target is destroyed, so
// nothing keeps a dangling pointer across frames.
#include <type_traits>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"

namespace df {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _id(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  Ref(T& target) : _id(static_cast<const Object&>(target).id()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : _id(other.id()) {}

  T* Get() const { return static_cast<T*>(Object::Resolve(_id)); }
  // Reaching through an empty handle is a programmer error: test it first.
  T* operator->() const {
    T* target = Get();
    DF_ASSERT(target != nullptr);
    return target;
  }
  T& operator*() const {
    T* target = Get();
    DF_ASSERT(target != nullptr);
    return *target;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return _id == other._id; }
  bool operator==(const T* other) const { return Get() == other; }

  ObjectId id() const { return _id; }
  void Reset() { _id = {}; }

 private:
  ObjectId _id;
};

}  // namespace df
