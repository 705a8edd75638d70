/*
 * Keeps clips on the heap, with a map from name to index beside them. LoadFile parses a file and
 * hands it to AddJson, which checks the header, then parses and adds the clips one at a time,
 * stopping at the first error.
 */
#include "engine/anim/ClipLibrary.h"

#include <nlohmann/json.hpp>

namespace df {

const AnimationClip* ClipLibrary::Find(std::string_view name) const {
  auto it = _byName.find(std::string(name));
  return it == _byName.end() ? nullptr : _clips[it->second].get();
}

const AnimationClip* ClipLibrary::Add(AnimationClip clip) {
  auto it = _byName.find(clip.name);
  // Replacing assigns into the existing object, so pointers handed out earlier stay valid and see
  // the new clip.
  if (it != _byName.end()) {
    *_clips[it->second] = std::move(clip);
    return _clips[it->second].get();
  }
  // The name has to be read before the move below empties it; the size before push_back is the new
  // clip's index.
  _byName[clip.name] = _clips.size();
  _clips.push_back(std::make_unique<AnimationClip>(std::move(clip)));
  return _clips.back().get();
}

bool ClipLibrary::AddJson(const Json& j, const std::string& file, AnimError& err) {
  JsonReader r{file, err};
  std::string format, skel;
  int version = 0;
  if (!r.String(j, "", "format", format) || !r.Int(j, "", "version", version) ||
      !r.String(j, "", "skeleton", skel))
    return false;
  if (format != kFormat) return r.Fail("format", "expected \"" + std::string(kFormat) + "\"");
  if (version != kVersion) return r.Fail("version", "unsupported version " + std::to_string(version));
  if (skel != _skeleton->name)
    return r.Fail("skeleton", "clips are for '" + skel + "', the library is for '" + _skeleton->name + "'");
  const Json* clips = r.Array(j, "", "clips");
  if (!clips) return false;
  for (size_t i = 0; i < clips->size(); ++i) {
    std::string path = "clips[" + std::to_string(i) + "]";
    AnimationClip c;
    if (!AnimationClip::FromJson((*clips)[i], file, path, *_skeleton, c, err)) return false;
    // Add would silently replace a clip of the same name, so duplicates are caught here. Clips
    // added before a failure stay.
    if (_byName.count(c.name)) return r.Fail(path + ".name", "clip '" + c.name + "' defined twice");
    Add(std::move(c));
  }
  return true;
}

bool ClipLibrary::LoadFile(const std::string& path, AnimError& err) {
  Json j;
  if (!ReadJsonFile(path, j, err)) return false;
  return AddJson(j, path, err);
}

}  // namespace df
