#pragma once
// The navigation service: owns the level's mesh and the crowd, builds or loads the mesh at
// level load, answers sampling and path queries, and steps every agent once a frame.
//
// The step runs at the start of the frame, before the fixed steps and the frame callbacks:
// a controller's Update then reads where its agent got to this frame (nextPosition minus its
// own position is this frame's move, which drives its walk blend), its root-motion callback
// places the body there or hands the agent a velocity, and the next frame's step uses that.
// Stepping after the frame callbacks instead would make that difference always zero.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace df {

class Engine;
class NavMeshAgent;
class TypeRegistry;

void RegisterNavTypes(TypeRegistry& types);

class NavMeshSystem final : public EngineSystem {
 public:
  // Registers the component types and the service, and hooks into the frame.
  explicit NavMeshSystem(Engine& engine, int maxAgents = NavCrowd::kDefaultMaxAgents);
  ~NavMeshSystem() override;
  NavMeshSystem(const NavMeshSystem&) = delete;
  NavMeshSystem& operator=(const NavMeshSystem&) = delete;

  // The current engine's service, or nullptr.
  static NavMeshSystem* Find();

  // Replaces the mesh. On failure the old mesh stays and the status says why. Agents are put
  // back on the new mesh and keep heading for their destinations.
  NavStatus Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings = {},
                  NavBuildStats* stats = nullptr);
  NavStatus LoadBaked(std::span<const std::uint8_t> data, std::uint64_t expectedSourceHash = 0);
  // Loads `cacheFile` when it was baked from this very geometry and these settings; otherwise
  // builds and rewrites it (temporary file, then rename). A cache that cannot be written
  // costs nothing but the next load's build time.
  NavStatus BuildCached(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                        const std::filesystem::path& cacheFile, bool* loadedFromCache = nullptr);
  void Clear();

  const NavMesh& mesh() const { return *_mesh; }
  NavCrowd& crowd() { return _crowd; }

  std::optional<NavMeshHit> SamplePosition(glm::vec3 point, float maxDistance,
                                           int areaMask = kNavAllAreas) const {
    return _mesh->SamplePosition(point, maxDistance, areaMask);
  }
  bool CalculatePath(glm::vec3 source, glm::vec3 target, NavMeshPath& path,
                     int areaMask = kNavAllAreas) const {
    return _mesh->CalculatePath(source, target, path, areaMask);
  }
  // The mesh and every agent's path ahead, for --debug-draw.
  void BuildDebugMesh(NavDebugMesh& out) const;

  void PreUpdate(float dt) override;
  // One step of every agent with the given scaled time; PreUpdate calls it with the frame's, after the physics steps and before the frame callbacks.
  void Step(float dt);

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  NavStatus Adopt(std::unique_ptr<NavMesh> mesh);

  Engine& _engine;
  int _maxAgents;
  std::unique_ptr<NavMesh> _mesh;
  NavCrowd _crowd;
  std::vector<Ref<NavMeshAgent>> _agents;
};

}  // namespace df
