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

// A 100 m x 100 m floor with `boxes` crates, steps and blocks, placed by a fixed sequence.
inline df::NavGeometry OpenLevel(int boxes) {
  df::NavGeometry g;
  g.AddBox({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
  std::uint32_t s = 12345;
  auto next = [&](float lo, float hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((s >> 8) * (1.0f / 16777216.0f));
  };
  const float heights[] = {0.3f, 1.0f, 2.5f, 4.0f};
  for (int i = 0; i < boxes; ++i) {
    const glm::vec3 size(next(0.8f, 4.0f), heights[i % 4], next(0.8f, 4.0f));
    const glm::vec3 at(next(-48.0f, 48.0f), size.y * 0.5f, next(-48.0f, 48.0f));
    g.AddBox(at, size, glm::angleAxis(glm::radians(next(0.0f, 180.0f)), glm::vec3(0, 1, 0)));
  }
  return g;
}

inline void Build(const df::NavGeometry& g, df::NavMesh& mesh) {
  const df::NavStatus st = df::NavMeshBuilder::Build(g, df::NavMeshBuildSettings{}, mesh);
  ASSERT_TRUE(st.ok()) << st.detail;
}

}  // namespace navtest
