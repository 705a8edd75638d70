#pragma once
// The game's animation content: the skeleton, every clip, and controllers, bodies and
// timelines loaded on first use by name. Lives as an engine service so data fields
// ("controller": "Player", "_shootAnimation": "Shoot/RifleAuto") resolve while a template
// is read. Content errors throw ContentError naming the file and field.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace df {

struct BodyDescription;
struct TimelineAsset;

class AnimationLibrary {
 public:
  AnimationLibrary();
  ~AnimationLibrary();

  // Reads <root>/skeleton.json and every <root>/clips/*.json. Throws ContentError.
  void Load(const std::filesystem::path& animRoot);
  const std::filesystem::path& root() const { return _root; }

  const Skeleton& skeleton() const { return _skeleton; }
  ClipLibrary& clips() { return *_clips; }
  const AnimationClip* FindClip(std::string_view name) const { return _clips->Find(name); }
  // Behaviour types must be registered before the controllers that use them load.
  StateBehaviourRegistry behaviours;

  // <root>/controllers/<name>.json, loaded once; the behaviours' types and fields are
  // checked at load. Throws ContentError.
  const AnimatorController& Controller(std::string_view name);
  bool HasController(std::string_view name) const;
  // Adds a controller built in code (tests, tools) under `name`.
  const AnimatorController& AddController(std::string name, AnimatorController controller);

  const BodyDescription& Body(std::string_view name);
  const TimelineAsset& Timeline(std::string_view name);

  // Loads every controller, body and timeline file, so a content check reports the first
  // bad one without waiting for a level to use it. Throws ContentError.
  void LoadAll();

  // The library of the running engine, or nullptr when none was installed.
  static AnimationLibrary* Current();

 private:
  std::filesystem::path _root;
  Skeleton _skeleton;
  std::unique_ptr<ClipLibrary> _clips;
  std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> _controllers;
  std::map<std::string, std::unique_ptr<BodyDescription>, std::less<>> _bodies;
  std::map<std::string, std::unique_ptr<TimelineAsset>, std::less<>> _timelines;
};

}  // namespace df
