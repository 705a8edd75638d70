#pragma once
// The navigation mesh of a level, built when the level starts from its solid scenery: every
// enabled, non-trigger box collider with no rigid body under the level's root. Props that
// can be knocked over (rigid bodies) and trigger volumes do not block the walk.
#include <string>

namespace df {
class GameObject;
}

struct LevelNavMeshResult {
  bool ok = false;
  int boxes = 0;
  double milliseconds = 0.0;
  std::string detail;  // why it failed, naming the level object, when !ok
};

LevelNavMeshResult BuildLevelNavMesh(df::GameObject& levelRoot);
