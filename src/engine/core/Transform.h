#pragma once
// Local pose plus a place in the object tree. World values (matrix, rotation, scale) are
// derived together on demand and cached until something up the parent chain moves.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"

namespace df {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *_owner; }

  // Local pose.
  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  Vec3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(math::Euler(deg)); }
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& deg) { SetRotation(math::Euler(deg)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }
  void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDeg, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float deg);
  void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);

  // Tree.
  Transform* parent() const { return _parent; }
  Transform& root();
  int childCount() const { return static_cast<int>(_children.size()); }
  // The caller knows the child exists (asserted); release builds answer nullptr past the end.
  Transform* GetChild(int index) const;
  // For children content may lack: nullptr when there is no child at `index`.
  Transform* ChildOrNull(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Keeps the world pose when worldPositionStays, otherwise keeps the local values.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  // "A/B/C" relative to this transform; direct children only for a single name.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  const std::vector<Transform*>& children() const { return _children; }
  // Room for `count` children, so objects parented here during play (a look-at point, a
  // picked weapon) find it made.
  void ReserveChildren(std::size_t count) { _children.reserve(count); }
  // Path from the root, for messages.
  std::string Path() const;

 private:
  friend class World;
  void MarkDirty();
  void DetachFromParent();
  void UpdateWorld() const;

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1.0f};
  mutable Mat4 _world{1.0f};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable Vec3 _worldScale{1.0f};
  mutable bool _dirty = true;
};

}  // namespace df
