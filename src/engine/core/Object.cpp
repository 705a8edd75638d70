#include "engine/core/Object.h"

#include <vector>

namespace df {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// The registry is the one process-wide table behind every handle; it only maps slots to
// objects and owns nothing.
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<std::uint32_t> freeList;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = this;
  _id = ObjectId{index, r.slots[index].generation};
}

Object::~Object() {
  Registry& r = TheRegistry();
  Slot& slot = r.slots[_id.index];
  slot.object = nullptr;
  ++slot.generation;
  r.freeList.push_back(_id.index);
}

Object* Object::Resolve(ObjectId id) {
  Registry& r = TheRegistry();
  if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace df
