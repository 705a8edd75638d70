#pragma once
// Small levels the navigation tests share: a 40 m floor with a long wall across the middle
// (with a gap at one end), and a raised platform nobody can climb onto.
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace navtest {

inline constexpr glm::vec3 kIslandCenter{14.0f, 3.0f, 14.0f};  // top of the platform

inline df::NavGeometry WallLevel() {
  df::NavGeometry g;
  g.AddBox({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});         // floor, top at y = 0
  g.AddBox({-4.0f, 1.5f, 0.0f}, {32.0f, 3.0f, 1.0f});          // wall from x = -20 to 12 at z = 0
  g.AddBox({14.0f, 1.5f, 14.0f}, {8.0f, 3.0f, 8.0f});           // the island, 3 m high
  return g;
}

inline void Build(const df::NavGeometry& g, df::NavMesh& mesh) {
  const df::NavStatus st = df::NavMeshBuilder::Build(g, df::NavMeshBuildSettings{}, mesh);
  ASSERT_TRUE(st.ok()) << st.detail;
}

}  // namespace navtest
