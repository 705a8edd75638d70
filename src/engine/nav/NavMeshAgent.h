#pragma once
// A character that plans and walks paths on the level's navigation mesh. By default it moves
// and turns its transform itself; with updatePosition / updateRotation off it only simulates,
// and its owner reads nextPosition and desiredVelocity and moves the body (root motion).
#include "engine/core/ComponentType.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshPath.h"

namespace df {

class NavMeshSystem;

class NavMeshAgent : public Component {
  DF_COMPONENT(NavMeshAgent)
 public:
  // Tuning, read every step: changing one takes effect on the next.
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  bool obstacleAvoidance = true;
  int areaMask = kNavAllAreas;
  bool updatePosition = true;
  bool updateRotation = true;

  template <class V> void Fields(V& v) {
    v("radius", radius);
    v("height", height);
    v("speed", speed);
    v("angularSpeed", angularSpeed);
    v("acceleration", acceleration);
    v("stoppingDistance", stoppingDistance);
    v("autoBraking", autoBraking);
    v("obstacleAvoidance", obstacleAvoidance);
    v("areaMask", areaMask);
    v("updatePosition", updatePosition);
    v("updateRotation", updateRotation);
  }

  // Plans a path to the point on the mesh nearest `target`. False when the agent is
  // disabled or the target is not near the mesh. An agent not yet on the mesh (the mesh is
  // built later in the frame) keeps the request: pathPending until it is placed.
  bool SetDestination(const glm::vec3& target);
  glm::vec3 destination() const;
  // Follows a path computed before (CalculatePath); false and no path if it is unusable.
  bool SetPath(const NavMeshPath& path);
  void ResetPath();
  bool CalculatePath(const glm::vec3& target, NavMeshPath& path) const;
  // The corners still ahead.
  NavMeshPath path() const;

  bool hasPath() const;
  bool pathPending() const { return _pendingDestination; }
  NavMeshPathStatus pathStatus() const;
  float remainingDistance() const;  // along the path; 0 without one

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);  // root motion hands its speed over this way
  glm::vec3 desiredVelocity() const;
  glm::vec3 steeringTarget() const;
  // The simulated position; with updatePosition off it runs ahead of the transform.
  glm::vec3 nextPosition() const;
  // Moves the simulated position over the surface (walls stop it).
  void SetNextPosition(const glm::vec3& p);
  // Teleports onto the mesh; false when nothing is near `position`.
  bool Warp(const glm::vec3& position);

  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSystem;

  NavAgentParams Params() const;
  NavCrowd* Crowd() const;
  const NavAgentState* State() const;
  bool TryPlace();
  void Detach();  // the crowd went away (new mesh, system gone)
  void BeforeStep();
  void AfterStep(float dt);
  void WriteTransform(const glm::vec3& p);

  NavMeshSystem* _system = nullptr;
  NavAgentId _id;
  NavAgentParams _pushed;
  glm::vec3 _lastWritten{0.0f};
  bool _freshlyPlaced = false;  // placed since the last step
  bool _pendingDestination = false;
  glm::vec3 _pendingTarget{0.0f};
};

}  // namespace df
