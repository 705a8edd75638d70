/*
 * Loads a bone hierarchy from JSON and answers name, subtree and mask queries on it. FromJson
 * accepts a bone only after its parent, so each parent index is lower than the bone's own.
 * IsInSubtree relies on this to reach the root and stop, and ExpandMask builds on it and on
 * FindBone.
 */
#include "engine/anim/Skeleton.h"

#include <nlohmann/json.hpp>
#include <fstream>
#include <sstream>
#include "engine/anim/AnimJson.h"

namespace df {

int Skeleton::FindBone(std::string_view boneName) const {
  for (int i = 0; i < BoneCount(); ++i)
    if (bones[i].name == boneName) return i;
  return -1;
}

bool Skeleton::IsInSubtree(int bone, int ancestor) const {
  // Climbs from the bone to the root, counting the bone itself; a bone of -1 gives false.
  for (int b = bone; b >= 0; b = bones[b].parent)
    if (b == ancestor) return true;
  return false;
}

std::optional<std::string> Skeleton::ExpandMask(const std::vector<std::string>& entries,
                                                std::vector<bool>& out) const {
  // Entries add up, so overlapping ones do no harm. On an unknown name `out` keeps the flags set
  // so far.
  out.assign(bones.size(), false);
  for (const std::string& e : entries) {
    bool subtree = !e.empty() && e.back() == '*';
    std::string_view n(e);
    if (subtree) n.remove_suffix(1);
    int b = FindBone(n);
    if (b < 0) return e;
    if (!subtree) {
      out[b] = true;
      continue;
    }
    for (int i = 0; i < BoneCount(); ++i)
      if (IsInSubtree(i, b)) out[i] = true;
  }
  return std::nullopt;
}

bool Skeleton::FromJson(const nlohmann::ordered_json& j, const std::string& file,
                        Skeleton& out, AnimError& err) {
  JsonReader r{file, err};
  // Filled in place, so after a failure `out` holds the bones read up to then.
  out = Skeleton{};
  if (!r.String(j, "", "name", out.name)) return false;
  const nlohmann::ordered_json* arr = r.Array(j, "", "bones");
  if (!arr) return false;
  for (size_t i = 0; i < arr->size(); ++i) {
    const auto& b = (*arr)[i];
    std::string path = "bones[" + std::to_string(i) + "]";
    SkeletonBone bone;
    if (!r.String(b, path, "name", bone.name)) return false;
    if (out.FindBone(bone.name) >= 0) return r.Fail(path + ".name", "duplicate bone '" + bone.name + "'");
    std::string parent;
    if (b.contains("parent") && !b["parent"].is_null()) {
      if (!r.String(b, path, "parent", parent)) return false;
      // The lookup sees only bones already added, so a bone naming itself or a later one fails,
      // which rules out cycles.
      bone.parent = out.FindBone(parent);
      if (bone.parent < 0)
        return r.Fail(path + ".parent", "unknown or later-listed bone '" + parent + "'");
    } else if (!out.bones.empty()) {
      // The first bone cannot find a parent in an empty list and later ones must have one, so
      // exactly one root results.
      return r.Fail(path + ".parent", "only the first bone may have no parent");
    }
    if (!r.Vec3(b, path, "position", bone.restPosition, true)) return false;
    out.bones.push_back(bone);
  }
  if (out.bones.empty()) return r.Fail("bones", "a skeleton needs at least one bone");
  return true;
}

bool Skeleton::LoadFile(const std::string& path, Skeleton& out, AnimError& err) {
  nlohmann::ordered_json j;
  if (!ReadJsonFile(path, j, err)) return false;
  return FromJson(j, path, out, err);
}

}  // namespace df
