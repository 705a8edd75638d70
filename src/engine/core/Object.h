#pragma once
// Every scene object and component is an Object: it owns a slot in the registry, and the
// slot's generation is what lets a Ref read as empty once the object is gone.
#include <cstdint>

namespace df {

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never a live slot
  std::uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return _id; }

  // The live object in a slot, or nullptr when the generation no longer matches.
  static Object* Resolve(ObjectId id);

 private:
  ObjectId _id;
};

}  // namespace df
