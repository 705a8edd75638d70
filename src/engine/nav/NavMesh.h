#pragma once
// A built (or loaded) navigation mesh and the queries the game asks of it: nearest point,
// paths with complete/partial status, debug geometry, and the baked form with magic+version.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <glm/glm.hpp>

#include "engine/nav/NavDebugMesh.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavStatus.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace df {

class NavMesh {
 public:
  static constexpr std::uint32_t kBakeMagic = 0x4D4E4644;  // "DFNM" little-endian
  static constexpr std::uint32_t kBakeVersion = 1;
  static constexpr int kMaxPathPolygons = 1024;
  static constexpr int kMaxPathCorners = 256;

  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  bool valid() const { return _mesh != nullptr; }
  const NavMeshBuildSettings& settings() const { return _settings; }
  std::uint64_t sourceHash() const { return _sourceHash; }
  // Bumped whenever a different mesh is installed, so paths of the old one are refused.
  std::uint32_t revision() const { return _revision; }
  glm::vec3 boundsMin() const { return _boundsMin; }
  glm::vec3 boundsMax() const { return _boundsMax; }
  int TileCount() const;
  int PolygonCount() const;

  // Nearest point of the mesh within `maxDistance` (a sphere) of `point`, on an area in
  // `areaMask`. An infinite distance searches the whole mesh.
  std::optional<NavMeshHit> SamplePosition(glm::vec3 point, float maxDistance,
                                           int areaMask = kNavAllAreas) const;

  // Path between two points near the mesh (inside queryExtents() of it). Returns
  // false with PathInvalid when either end is off the mesh; a goal that cannot be reached
  // gives a PathPartial path to the closest reachable point, and true.
  bool CalculatePath(glm::vec3 source, glm::vec3 target, NavMeshPath& path,
                     int areaMask = kNavAllAreas) const;

  // Walks a straight line over the surface from `source` towards `target`; the hit is where
  // it leaves the mesh (a wall or ledge) and nullopt when the whole line stays on it.
  std::optional<NavMeshHit> Raycast(glm::vec3 source, glm::vec3 target,
                                    int areaMask = kNavAllAreas) const;

  void BuildDebugMesh(NavDebugMesh& out, float lift = 0.03f) const;

  // Baked form: magic, version, source hash, settings, then Detour's tile blobs.
  NavStatus Save(std::vector<std::uint8_t>& out) const;
  // `expectedSourceHash` 0 accepts any source; otherwise a cache made from other geometry
  // is refused (BadData) so the caller rebuilds.
  NavStatus Load(std::span<const std::uint8_t> data, std::uint64_t expectedSourceHash = 0);

  void Clear();

  // Detour access for the crowd and for benchmarks that compare against raw queries.
  dtNavMesh* detourMesh() const { return _mesh; }
  dtNavMeshQuery* detourQuery() const { return _query; }
  // Search box used to put path ends and agents on the mesh.
  glm::vec3 queryExtents() const;
  std::uint32_t FindNearestPoly(glm::vec3 point, glm::vec3 halfExtents, int areaMask,
                                glm::vec3* nearest) const;
  static void MakeFilter(int areaMask, dtQueryFilter& filter);

 private:
  friend class NavMeshBuilder;
  NavStatus Install(dtNavMesh* mesh, const NavMeshBuildSettings& settings, std::uint64_t sourceHash);

  dtNavMesh* _mesh = nullptr;
  dtNavMeshQuery* _query = nullptr;
  NavMeshBuildSettings _settings;
  std::uint64_t _sourceHash = 0;
  std::uint32_t _revision = 0;
  glm::vec3 _boundsMin{0.0f};
  glm::vec3 _boundsMax{0.0f};
  // Scratch for queries, sized once: a query never allocates.
  mutable std::vector<std::uint32_t> _polys;
  mutable std::vector<float> _straight;
};

}  // namespace df
