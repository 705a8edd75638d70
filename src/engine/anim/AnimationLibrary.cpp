/*
 * Loads animation content from disk and hands it out by name. Load must come first: it sets the
 * root folder and reads the skeleton, then the clips, which are checked against it. Controller,
 * Body and Timeline each look in their own map, and on a miss read, check and store the file, so
 * later calls cost only a lookup. Errors travel as AnimError up to this level and leave as a
 * thrown ContentError.
 */
#include "engine/anim/AnimationLibrary.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include "engine/anim/BodyDescription.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"

namespace df {

namespace {
[[noreturn]] void Throw(const AnimError& e) { throw ContentError(e.file, e.path, "", e.message); }

std::string Display(const std::filesystem::path& p) {
  // Paths in messages are relative to the data folder when they lie inside it.
  std::string s = p.generic_string();
  // For example "/game/data/anim/skeleton.json" becomes "data/anim/skeleton.json": the cut is one
  // past the matched slash. The first "/data/" in the path decides.
  auto at = s.find("/data/");
  return at == std::string::npos ? s : s.substr(at + 1);
}
}  // namespace

// The clip library receives the skeleton's address, so `_skeleton` has to be declared before
// `_clips` in the class to be constructed first.
AnimationLibrary::AnimationLibrary() : _clips(std::make_unique<ClipLibrary>(&_skeleton)) {}
// Defined here because the maps own BodyDescription and TimelineAsset, which the header only
// forward-declares; deleting them needs the full types.
AnimationLibrary::~AnimationLibrary() = default;

AnimationLibrary* AnimationLibrary::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetService<AnimationLibrary>() : nullptr;
}

void AnimationLibrary::Load(const std::filesystem::path& animRoot) {
  _root = animRoot;
  AnimError err;
  Json j;
  std::filesystem::path skel = animRoot / "skeleton.json";
  if (!ReadJsonFile(skel.string(), j, err)) {
    // ReadJsonFile records the path it was given, so the shortened form is put in before throwing.
    err.file = Display(skel);
    Throw(err);
  }
  if (!Skeleton::FromJson(j, Display(skel), _skeleton, err)) Throw(err);
  _clips = std::make_unique<ClipLibrary>(&_skeleton);
  // Cached controllers were built with the clip library just replaced, so they are dropped.
  // References handed out by Controller before this call are no longer valid.
  _controllers.clear();
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(animRoot / "clips", ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no defined order; sorting makes the load order, and so which bad file
  // is reported first, repeatable.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    Json c;
    if (!ReadJsonFile(f.string(), c, err)) {
      err.file = Display(f);
      Throw(err);
    }
    if (!_clips->AddJson(c, Display(f), err)) Throw(err);
  }
}

void AnimationLibrary::LoadAll() {
  auto each = [&](const char* folder, auto&& load) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(_root / folder, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // The stem drops ".json", which the loaders append again. Items already cached are not read a
    // second time.
    for (auto& f : files) load(f.stem().string());
  };
  each("controllers", [&](const std::string& n) { Controller(n); });
  each("bodies", [&](const std::string& n) { Body(n); });
  each("timelines", [&](const std::string& n) { Timeline(n); });
}

// Checks only that the file exists, so a true result does not mean that Controller will accept its
// content.
bool AnimationLibrary::HasController(std::string_view name) const {
  if (_controllers.count(name)) return true;
  return std::filesystem::exists(_root / "controllers" / (std::string(name) + ".json"));
}

const AnimatorController& AnimationLibrary::AddController(std::string name, AnimatorController controller) {
  // An existing entry of this name is replaced and destroyed, along with references to it. Adding
  // other names leaves references intact, because the map holds pointers.
  auto& slot = _controllers[std::move(name)];
  slot = std::make_unique<AnimatorController>(std::move(controller));
  return *slot;
}

const AnimatorController& AnimationLibrary::Controller(std::string_view name) {
  if (auto it = _controllers.find(name); it != _controllers.end()) return *it->second;
  std::filesystem::path f = _root / "controllers" / (std::string(name) + ".json");
  AnimError err;
  Json j;
  if (!ReadJsonFile(f.string(), j, err)) {
    err.file = Display(f);
    Throw(err);
  }
  auto c = std::make_unique<AnimatorController>();
  if (!AnimatorController::FromJson(j, Display(f), *_clips, *c, err)) Throw(err);
  // Every behaviour must name a registered type with valid fields.
  for (size_t li = 0; li < c->layers.size(); ++li)
    for (size_t si = 0; si < c->layers[li].states.size(); ++si)
      for (size_t bi = 0; bi < c->layers[li].states[si].behaviours.size(); ++bi) {
        ReadContext ctx;
        ctx.file = Display(f);
        ctx.objectPath = "layers[" + std::to_string(li) + "].states[" + std::to_string(si) +
                         "].behaviours[" + std::to_string(bi) + "]";
        // The created behaviour is not kept; the call is made for its checks, with `ctx` locating
        // the entry, such as "layers[0].states[2].behaviours[1]".
        behaviours.Create(c->layers[li].states[si].behaviours[bi], ctx);
      }
  // The slot is made only after every check has passed, so a throw leaves no empty entry that a
  // later lookup would dereference.
  auto& slot = _controllers[std::string(name)];
  slot = std::move(c);
  return *slot;
}

const BodyDescription& AnimationLibrary::Body(std::string_view name) {
  if (auto it = _bodies.find(name); it != _bodies.end()) return *it->second;
  std::filesystem::path f = _root / "bodies" / (std::string(name) + ".json");
  AnimError err;
  Json j;
  if (!ReadJsonFile(f.string(), j, err)) {
    err.file = Display(f);
    Throw(err);
  }
  auto b = std::make_unique<BodyDescription>();
  // Bodies are checked against the loaded skeleton, so Load has to run before the first request.
  if (!BodyDescription::FromJson(j, Display(f), _skeleton, *b, err)) Throw(err);
  auto& slot = _bodies[std::string(name)];
  slot = std::move(b);
  return *slot;
}

const TimelineAsset& AnimationLibrary::Timeline(std::string_view name) {
  if (auto it = _timelines.find(name); it != _timelines.end()) return *it->second;
  std::filesystem::path f = _root / "timelines" / (std::string(name) + ".json");
  AnimError err;
  Json j;
  if (!ReadJsonFile(f.string(), j, err)) {
    err.file = Display(f);
    Throw(err);
  }
  auto t = std::make_unique<TimelineAsset>();
  if (!TimelineAsset::FromJson(j, Display(f), *t, err)) Throw(err);
  auto& slot = _timelines[std::string(name)];
  slot = std::move(t);
  return *slot;
}

}  // namespace df
