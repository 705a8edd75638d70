#pragma once
// Level geometry in, Detour mesh out: Recast's pipeline run per tile over the triangle soup.
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavStatus.h"

namespace df {

struct NavBuildStats {
  int tilesBuilt = 0;
  int polygons = 0;
  double milliseconds = 0.0;
};

class NavMeshBuilder {
 public:
  // Builds into `out`, replacing what it held. On failure `out` is left empty and the status
  // says why in one line (no geometry, bad coordinates, nothing walkable, too large).
  static NavStatus Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                         NavMesh& out, NavBuildStats* stats = nullptr);

  // What a baked mesh is checked against: the geometry and the settings it was built with.
  static std::uint64_t SourceHash(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
};

}  // namespace df
