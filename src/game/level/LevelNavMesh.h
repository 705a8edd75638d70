#pragma once
// The navigation mesh of a level, built when the level starts from its solid scenery: every
// enabled, non-trigger box collider with no rigid body under the level's root. Props that
// can be knocked over (rigid bodies) and trigger volumes do not block the walk. The layer
// does not matter: a solid box stops the player whatever layer it is on, so it must stop
// the agents too.
#include <string>

namespace df {
class GameObject;
class NavGeometry;
}

struct LevelNavMeshResult {
  bool ok = false;
  int boxes = 0;
  double milliseconds = 0.0;
  std::string detail;  // why it failed, naming the level object, when !ok
};

// The boxes the mesh is built from, added to `geometry`; returns how many. The level checker
// prints their hash, so a content change can show it leaves the mesh as it was.
int CollectLevelNavGeometry(df::GameObject& levelRoot, df::NavGeometry& geometry);

LevelNavMeshResult BuildLevelNavMesh(df::GameObject& levelRoot);
