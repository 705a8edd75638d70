#pragma once
// The bone hierarchy clips and controllers are authored against. Bones are listed parent
// first, so a pose can be turned into model space in one forward pass.
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>
#include "engine/anim/AnimError.h"

namespace df {

struct SkeletonBone {
  std::string name;
  int parent = -1;             // index into bones, -1 for the root bone
  glm::vec3 restPosition{0.0f};  // local to the parent
  glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Skeleton {
 public:
  std::string name;
  std::vector<SkeletonBone> bones;

  int BoneCount() const { return static_cast<int>(bones.size()); }
  int FindBone(std::string_view boneName) const;
  // True when `bone` is `ancestor` or lies below it.
  bool IsInSubtree(int bone, int ancestor) const;

  // Mask entries name bones; "Name*" takes the bone and everything below it.
  // Returns the unknown entry on failure.
  std::optional<std::string> ExpandMask(const std::vector<std::string>& entries,
                                        std::vector<bool>& out) const;

  // {"name": "...", "bones": [{"name", "parent", "position": [x,y,z]}]}
  static bool FromJson(const nlohmann::ordered_json& j, const std::string& file,
                       Skeleton& out, AnimError& err);
  static bool LoadFile(const std::string& path, Skeleton& out, AnimError& err);
};

}  // namespace df
