#pragma once
// Agents walking the navigation mesh. Each agent follows its own path corridor (so paths are
// planned at once and can be handed over as they are) and steers with the usual semantics
// of stopping distance, braking and arrival; Detour's crowd turns the wanted velocities into
// moves that avoid other agents and stay on the mesh.
#include <cstdint>
#include <memory>
#include <vector>
#include <glm/glm.hpp>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavStatus.h"
#include "engine/nav/NavTouchGrid.h"

class dtCrowd;
struct dtCrowdAgentParams;
class dtQueryFilter;

namespace df {

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;          // m/s
  float angularSpeed = 120.0f; // degrees/s, used by whoever turns the body
  float acceleration = 8.0f;   // m/s^2, also the braking rate
  float stoppingDistance = 0.0f;
  bool autoBraking = true;     // slow down so the agent stops at the stopping distance
  bool avoidance = true;       // steer around other agents
  int areaMask = kNavAllAreas;

  friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

// Generational handle: reads as gone once the agent is removed, even if its slot is reused.
struct NavAgentId {
  std::uint32_t index = 0xffffffffu;
  std::uint32_t generation = 0;
  bool valid() const { return index != 0xffffffffu; }
  friend bool operator==(NavAgentId a, NavAgentId b) = default;
};

struct NavAgentState {
  glm::vec3 position{0.0f};         // on the mesh
  glm::vec3 velocity{0.0f};         // actual, after avoidance and acceleration
  glm::vec3 desiredVelocity{0.0f};  // what the agent wants this step, avoidance included
  glm::vec3 steeringTarget{0.0f};   // next corner of the path (own position without one)
  glm::vec3 destination{0.0f};      // goal on the mesh (own position without a path)
  bool hasPath = false;
  NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
};

class NavCrowd {
 public:
  static constexpr int kDefaultMaxAgents = 128;
  static constexpr float kArriveDistance = 0.02f;  // closer than this to the goal snaps onto it

  NavCrowd();
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Binds to a mesh; every agent is dropped. The mesh must outlive the crowd (or Clear()).
  NavStatus Init(const NavMesh& mesh, int maxAgents = kDefaultMaxAgents);
  void Clear();
  bool ready() const { return _crowd != nullptr; }
  const NavMesh* mesh() const { return _mesh; }
  int AgentCount() const { return _count; }
  int capacity() const { return _capacity; }

  // Empty id when the point is not near the mesh. A full crowd doubles its room first, so
  // the agents already walking keep their ids, paths and motion.
  NavAgentId AddAgent(glm::vec3 position, const NavAgentParams& params);
  void RemoveAgent(NavAgentId id);
  bool Alive(NavAgentId id) const { return Get(id) != nullptr; }

  void SetParams(NavAgentId id, const NavAgentParams& params);
  const NavAgentParams* Params(NavAgentId id) const;
  const NavAgentState* State(NavAgentId id) const;

  // Plans at once; false (and the old path dropped) when the goal is not near the mesh.
  bool SetDestination(NavAgentId id, glm::vec3 target);
  // Follows a path from CalculatePath as it is; false when it is invalid or from another mesh.
  bool SetPath(NavAgentId id, const NavMeshPath& path);
  void ResetPath(NavAgentId id);
  // Path from the agent's position without following it.
  bool CalculatePath(NavAgentId id, glm::vec3 target, NavMeshPath& path) const;
  // Distance left along the path, 0 without one.
  float RemainingDistance(NavAgentId id) const;
  // Copy of the corners still ahead, the agent's own position first.
  bool GetPath(NavAgentId id, NavMeshPath& out) const;

  // Overrides the velocity for the next step (root motion drives some agents); acceleration
  // then blends it towards what the agent wants.
  void SetVelocity(NavAgentId id, glm::vec3 velocity);
  // Slides over the surface towards `position`, stopped by walls; returns where it ended.
  glm::vec3 Move(NavAgentId id, glm::vec3 position);
  // Teleports onto the mesh near `position`; false when nothing is near.
  bool Warp(NavAgentId id, glm::vec3 position);

  // One step of every agent, in scaled game time; nothing moves at dt <= 0.
  void Update(float dt);

  // Agents standing where the last step left them, that nobody can touch, sit the step out
  // of Detour's crowd (which would leave them as they are); on by default. Off only to
  // compare against stepping everyone.
  void SetRestingAgentsSkipped(bool on) { _skipResting = on; }
  // How many sat the last step out.
  int RestingAgents() const { return _restingCount; }

 private:
  struct Agent;

  Agent* Get(NavAgentId id) const;
  bool Grow();
  int FilterIndex(int areaMask);
  const dtQueryFilter* FilterOf(const Agent& a) const;
  dtCrowdAgentParams DetourParams(const NavAgentParams& params);
  bool Plan(Agent& a, glm::vec3 target);
  void RefreshCorners(Agent& a);
  void SyncState(Agent& a);
  void ReserveRestRoom();
  void MarkResting(float dt);
  void NoteRest();

  const NavMesh* _mesh = nullptr;
  dtCrowd* _crowd = nullptr;
  std::vector<std::unique_ptr<Agent>> _agents;  // by slot; an agent never moves in memory
  int _capacity = 0;
  int _count = 0;
  int _filterMasks[16] = {};
  int _filterCount = 0;
  bool _skipResting = true;
  bool _paramsChanged = false;
  int _restingCount = 0;
  unsigned _restRound = 0;  // since the last step: a step after it leaves nobody out
  std::vector<NavTouchGrid::Probe> _probes;
  std::vector<int> _probeSlots;
  std::vector<char> _untouched;
  NavTouchGrid _touchGrid;
  std::vector<std::uint32_t> _scratchPolys;
  mutable std::vector<float> _scratchStraight;
};

}  // namespace df
