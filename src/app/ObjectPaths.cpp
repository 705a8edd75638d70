/*
 * Resolves slash-separated paths to scene objects and builds such paths from objects. Both
 * directions count same-named siblings from 0 in the same order, roots across all scenes and
 * children under their parent. That shared order is what gives an index its meaning, so a change
 * to one side needs the same change in the other.
 */
#include "app/ObjectPaths.h"

#include <charconv>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

// The name is a view into the caller's path text and must not outlive it.
struct Segment {
  std::string_view name;
  int index = 0;
};

// "Enemy[2]" → ("Enemy", 2); a bracket that is not a whole index is part of the name.
Segment ParseSegment(std::string_view text) {
  Segment s{text, 0};
  if (text.size() < 3 || text.back() != ']') return s;
  const size_t open = text.rfind('[');
  if (open == std::string_view::npos || open == 0) return s;
  int index = 0;
  const char* first = text.data() + open + 1;
  const char* last = text.data() + text.size() - 1;
  auto r = std::from_chars(first, last, index);
  // "Enemy[]" fails to parse and "Enemy[2x]" stops short of the bracket, so both stay plain names.
  if (r.ec != std::errc() || r.ptr != last || index < 0) return s;
  return {text.substr(0, open), index};
}

// `nameOf` turns a candidate into its object, letting one loop serve both root objects and child
// transforms.
template <class Range, class NameOf>
df::GameObject* Pick(const Range& candidates, const Segment& s, NameOf nameOf) {
  int seen = 0;
  for (auto* c : candidates) {
    df::GameObject& go = nameOf(c);
    if (go.name != s.name) continue;
    if (seen++ == s.index) return &go;
  }
  return nullptr;
}

}  // namespace

df::GameObject* FindObjectByPath(const df::World& world, std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  std::vector<Segment> segments;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
    // Empty parts match nothing: "A//B" and "A/" give nullptr, while the single leading slash of
    // "/A" was removed above.
    if (part.empty()) return nullptr;
    segments.push_back(ParseSegment(part));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::vector<df::GameObject*> roots;
  for (const auto& scene : world.scenes()) roots.insert(roots.end(), scene->roots.begin(), scene->roots.end());
  df::GameObject* at = Pick(roots, segments[0], [](df::GameObject* g) -> df::GameObject& { return *g; });
  // Stops at the first segment without a match. There is no going back to try another parent of
  // the same name.
  for (size_t i = 1; at && i < segments.size(); ++i) {
    at = Pick(at->transform().children(), segments[i], [](df::Transform* t) -> df::GameObject& { return t->gameObject(); });
  }
  return at;
}

std::string ObjectPath(const df::GameObject& go) {
  // Index among same-named siblings (or roots of every loaded scene, for a root).
  int index = 0;
  if (const df::Transform* parent = go.transform().parent()) {
    for (df::Transform* t : parent->children()) {
      if (&t->gameObject() == &go) break;
      if (t->gameObject().name == go.name) ++index;
    }
  } else {
    bool found = false;
    for (const auto& scene : go.world().scenes()) {
      for (df::GameObject* root : scene->roots) {
        if (root == &go) { found = true; break; }
        if (root->name == go.name) ++index;
      }
      // The inner break leaves one scene's roots only; without this one, later scenes would still
      // add to the index.
      if (found) break;
    }
  }
  std::string self = go.name;
  if (index > 0) self += "[" + std::to_string(index) + "]";
  if (const df::Transform* parent = go.transform().parent()) return ObjectPath(parent->gameObject()) + "/" + self;
  return self;
}
