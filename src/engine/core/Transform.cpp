/*
 * Keeps a local pose per node and derives the world matrix, rotation and scale from the parent
 * chain only when asked. Local setters store the value and mark the subtree dirty; world getters
 * pass through UpdateWorld, which refreshes dirty ancestors first and then caches the result.
 * World setters convert the target into the parent's space and hand it to the local setters. Tree
 * edits must change _parent and the parent's _children together, since lookups walk both
 * directions.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

namespace df {

// Keeps the rule UpdateWorld relies on: below a dirty node no node is clean, so a clean flag
// vouches for the whole chain above it.
void Transform::MarkDirty() {
  if (_dirty) return;  // children of a dirty node are dirty already
  _dirty = true;
  for (Transform* c : _children) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  _localPosition = p;
  // Clearing the flag first gets past MarkDirty's early return, so the direct children are visited
  // even when this node was already dirty.
  _dirty = false;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  _localRotation = glm::normalize(q);
  _dirty = false;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  _localScale = s;
  _dirty = false;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  _dirty = false;
  MarkDirty();
}

// Rotation and scale are kept beside the matrix rather than taken out of it: gameplay reads
// them far more often than anything moves, and the products match what the chain gives.
void Transform::UpdateWorld() const {
  if (!_dirty) return;
  const Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                     glm::scale(Mat4(1.0f), _localScale);
  if (_parent) {
    // The parent must be current before its cached values are read; this recursion climbs until it
    // meets a clean ancestor or the root.
    _parent->UpdateWorld();
    _world = _parent->_world * local;
    _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    _worldScale = _parent->_worldScale * _localScale;
  } else {
    _world = local;
    _worldRotation = _localRotation;
    _worldScale = _localScale;
  }
  _dirty = false;
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return _world;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  UpdateWorld();
  return _worldRotation;
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return _worldScale;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (_parent) {
    SetLocalPositionAndRotation(_parent->InverseTransformPoint(p), glm::inverse(_parent->rotation()) * q);
  } else {
    SetLocalPositionAndRotation(p, q);
  }
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1.0f));
}

Vec3 Transform::TransformVector(const Vec3& v) const {
  return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  // A local delta is turned by the rotation only, so a scaled object still moves by the length of
  // delta.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDeg, bool worldSpace) {
  const Quat r = math::Euler(eulerDeg);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; the local case below multiplies on the
    // right and turns about the object's own axes.
    SetRotation(r * rotation());
  } else {
    SetLocalRotation(_localRotation * r);
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float deg) {
  const Quat r = math::AngleAxis(deg, axis);
  // The offset from the pivot is rotated along with the object. With the pivot at x = 1, the
  // object at x = 3 and 180 degrees about the up axis, the offset 2 becomes -2 and the object
  // lands at x = -1.
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as it
  // is.
  if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  DF_ASSERT(index >= 0 && index < childCount());
  return ChildOrNull(index);
}

Transform* Transform::ChildOrNull(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts positions after this node was taken out. Moving A to 2 in A, B, C gives B, C,
  // A; a request for 5 is clamped to 2.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  _parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
  // The world pose and activity are read before relinking, because afterwards they would have to
  // be worked out from the new parent.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  const bool wasActive = _owner->activeInHierarchy();
  DetachFromParent();
  _parent = newParent;
  if (newParent) newParent->_children.push_back(this);
  if (worldPositionStays) {
    _localPosition = newParent ? newParent->InverseTransformPoint(p) : p;
    _localRotation = newParent ? glm::normalize(glm::inverse(newParent->rotation()) * r) : r;
    const Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
    // World scale 2 under a parent of scale 4 gives local scale 0.5. An axis where the parent's
    // scale is 0 cannot be divided out and takes the world value as its local one.
    _localScale = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                       ps.z != 0 ? s.z / ps.z : s.z);
  }
  _dirty = false;
  MarkDirty();
  _owner->OnParentChanged(wasActive);
}

// An empty path yields this node, and ".." above a root yields nullptr. Inactive children count
// too. The first child with a matching name is followed without backtracking, so a second "A" is
// not searched when the first lacks "B".
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    if (name == ".") {
      next = t;
    } else if (name == "..") {
      next = t->_parent;
    } else {
      for (Transform* c : t->_children) {
        if (c->gameObject().name == name) {
          next = c;
          break;
        }
      }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &other) return true;
  }
  return false;
}

std::string Transform::Path() const {
  return _parent ? _parent->Path() + "/" + _owner->name : _owner->name;
}

}  // namespace df
