#pragma once
// Every clip the game plays, loaded from the library files the clip tool writes.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "engine/anim/AnimationClip.h"

namespace df {

class ClipLibrary {
 public:
  static constexpr const char* kFormat = "dayfall-clips";
  static constexpr int kVersion = 1;

  explicit ClipLibrary(const Skeleton* skeleton) : _skeleton(skeleton) {}

  const Skeleton& skeleton() const { return *_skeleton; }
  const AnimationClip* Find(std::string_view name) const;
  size_t size() const { return _clips.size(); }
  const AnimationClip& at(size_t i) const { return *_clips[i]; }

  // Adds the clips of one library document; a name already present is an error.
  bool AddJson(const Json& j, const std::string& file, AnimError& err);
  bool LoadFile(const std::string& path, AnimError& err);
  // Takes ownership of a clip built in code (tests, tools).
  const AnimationClip* Add(AnimationClip clip);

 private:
  const Skeleton* _skeleton;
  std::vector<std::unique_ptr<AnimationClip>> _clips;
  std::unordered_map<std::string, size_t> _byName;
};

}  // namespace df
