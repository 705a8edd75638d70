/*
 * Connects a component's transform to an agent simulated in the system's crowd. BeforeStep carries
 * changed tuning and outside moves of the transform into the crowd, and AfterStep copies the
 * simulated position and heading back. A valid _id means the agent is in the crowd; until then
 * BeforeStep keeps trying to place it, and a requested destination waits in _pendingDestination.
 * _lastWritten separates the component's own transform writes from those of game code.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSystem.h"

namespace df {

DF_COMPONENT_IMPL(NavMeshAgent)

namespace {
// A transform moved by game code further than this from where the surface lets the agent
// slide is a teleport (a spawn point), not a nudge.
constexpr float kWarpDistance = 1.0f;
// Smaller differences are taken as rounding, not as a move by game code.
constexpr float kMovedEpsilon = 1e-4f;
constexpr float kMinTurnSpeed = 0.1f;  // m/s below which the body keeps its facing
}  // namespace

NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.angularSpeed = angularSpeed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.autoBraking = autoBraking;
  p.avoidance = obstacleAvoidance;
  p.areaMask = areaMask;
  return p;
}

// Null while disabled or when no system was found; code that uses it unchecked relies on a valid
// _id, which is given out only by a crowd.
NavCrowd* NavMeshAgent::Crowd() const { return _system ? &_system->_crowd : nullptr; }

const NavAgentState* NavMeshAgent::State() const {
  NavCrowd* c = Crowd();
  return c ? c->State(_id) : nullptr;
}

void NavMeshAgent::OnEnable() {
  _system = NavMeshSystem::Find();
  if (!_system) return;
  _system->Register(*this);
  TryPlace();
}

// The agent must leave the crowd before _system is cleared, since Crowd() goes through it. A
// waiting destination is dropped and does not survive a disable.
void NavMeshAgent::OnDisable() {
  if (NavCrowd* c = Crowd()) c->RemoveAgent(_id);
  _id = {};
  if (_system) _system->Unregister(*this);
  _system = nullptr;
  _pendingDestination = false;
}

// Does nothing when already placed, so it can be called again at any time. It fails while the
// crowd isn't ready, and BeforeStep tries again.
bool NavMeshAgent::TryPlace() {
  if (_id.valid()) return true;
  NavCrowd* c = Crowd();
  if (!c || !c->ready()) return false;
  _pushed = Params();
  _id = c->AddAgent(transform().position(), _pushed);
  if (!_id.valid()) return false;
  // Like any agent put on the mesh, the body snaps onto the surface.
  _lastWritten = State()->position;
  _freshlyPlaced = true;
  if (updatePosition) WriteTransform(_lastWritten);
  if (_pendingDestination) {
    _pendingDestination = false;
    c->SetDestination(_id, _pendingTarget);
  }
  return true;
}

// Keeps the goal but not the path, so the next TryPlace plans afresh on whatever mesh is there
// then.
void NavMeshAgent::Detach() {
  NavCrowd* c = Crowd();
  if (!c || !_id.valid()) return;
  if (const NavAgentState* s = c->State(_id); s && s->hasPath) {
    _pendingDestination = true;
    _pendingTarget = s->destination;
  }
  c->RemoveAgent(_id);
  _id = {};
}

// Position writes for a placed agent go through here; without the update of _lastWritten,
// BeforeStep would take our own move for one by game code.
void NavMeshAgent::WriteTransform(const glm::vec3& p) {
  transform().SetPosition(p);
  _lastWritten = p;
}

void NavMeshAgent::BeforeStep() {
  if (!_id.valid() && !TryPlace()) return;
  NavCrowd& c = *Crowd();
  const NavAgentParams p = Params();
  if (!(p == _pushed)) {
    c.SetParams(_id, p);
    _pushed = p;
  }
  // Game code moved the body since the last step (a nudge, or a spawn point): follow it. A
  // body shown and then put on its spawn point in the same frame is followed even when the
  // agent does not drive it, or it would walk from where it was shown.
  const bool fresh = _freshlyPlaced;
  _freshlyPlaced = false;
  if (updatePosition || fresh) {
    const glm::vec3 t = transform().position();
    if (glm::distance(t, _lastWritten) > kMovedEpsilon) {
      // Move slides along the surface and stops at walls. If it ends 0.3 m short of the body, the
      // agent stays there; 5 m short is over kWarpDistance, so it is warped. Height is left out
      // because the body may stand above or below the surface.
      const glm::vec3 r = c.Move(_id, t);
      if (glm::length(glm::vec2(r.x - t.x, r.z - t.z)) > kWarpDistance) c.Warp(_id, t);
      _lastWritten = c.State(_id)->position;
    }
  }
}

void NavMeshAgent::AfterStep(float dt) {
  const NavAgentState* s = State();
  if (!s) return;
  if (updatePosition) WriteTransform(s->position);
  if (updateRotation && dt > 0.0f) {
    glm::vec3 v = s->velocity;
    v.y = 0.0f;
    const float len = glm::length(v);
    // Also keeps v / len from dividing by zero when the agent stands still.
    if (len > kMinTurnSpeed) {
      Transform& t = transform();
      // Limits the turn per step: 120 degrees per second over 1/60 s allows 2 degrees.
      t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(v / len), angularSpeed * dt));
    }
  }
}

// For an agent not yet placed, true only means the request was stored; a later request replaces
// it.
bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!_system || !isActiveAndEnabled()) return false;
  if (!_id.valid()) {
    _pendingDestination = true;
    _pendingTarget = target;
    return true;
  }
  _pendingDestination = false;
  return Crowd()->SetDestination(_id, target);
}

glm::vec3 NavMeshAgent::destination() const {
  if (_pendingDestination) return _pendingTarget;
  const NavAgentState* s = State();
  return s ? s->destination : transform().position();
}

// Unlike a destination, a path is not kept for later: an unplaced agent returns false, and its
// waiting destination is gone too.
bool NavMeshAgent::SetPath(const NavMeshPath& path) {
  _pendingDestination = false;
  return _id.valid() && Crowd()->SetPath(_id, path);
}

void NavMeshAgent::ResetPath() {
  _pendingDestination = false;
  if (_id.valid()) Crowd()->ResetPath(_id);
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) const {
  if (!_id.valid()) {
    path.ClearCorners();
    return false;
  }
  return Crowd()->CalculatePath(_id, target, path);
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath p;
  if (_id.valid()) Crowd()->GetPath(_id, p);
  return p;
}

bool NavMeshAgent::hasPath() const {
  const NavAgentState* s = State();
  return s && s->hasPath;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  const NavAgentState* s = State();
  return s ? s->pathStatus : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::remainingDistance() const {
  // Infinity keeps a check such as "remaining <= stoppingDistance" from reporting arrival before
  // planning.
  if (_pendingDestination) return std::numeric_limits<float>::infinity();  // not planned yet
  return _id.valid() ? Crowd()->RemainingDistance(_id) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
  const NavAgentState* s = State();
  return s ? s->velocity : glm::vec3(0.0f);
}

void NavMeshAgent::SetVelocity(const glm::vec3& v) {
  if (_id.valid()) Crowd()->SetVelocity(_id, v);
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
  const NavAgentState* s = State();
  return s ? s->desiredVelocity : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::steeringTarget() const {
  const NavAgentState* s = State();
  return s ? s->steeringTarget : transform().position();
}

glm::vec3 NavMeshAgent::nextPosition() const {
  const NavAgentState* s = State();
  return s ? s->position : transform().position();
}

void NavMeshAgent::SetNextPosition(const glm::vec3& p) {
  if (!_id.valid()) return;
  const glm::vec3 r = Crowd()->Move(_id, p);
  if (updatePosition) WriteTransform(r);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (!_system) return false;
  if (!_id.valid()) {
    // TryPlace reads the transform, so it has to be moved first. If placing fails, the transform
    // stays at the new position and BeforeStep tries again from there.
    transform().SetPosition(position);
    return TryPlace();
  }
  if (!Crowd()->Warp(_id, position)) return false;
  if (updatePosition) WriteTransform(State()->position);
  return true;
}

bool NavMeshAgent::isOnNavMesh() const { return _id.valid() && Crowd() && Crowd()->Alive(_id); }

}  // namespace df
