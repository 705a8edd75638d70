#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/nav/NeighbourQuery.h"

namespace df {

namespace {

constexpr int kMaxCorners = 4;
constexpr float kTopologyInterval = 0.5f;  // s between corridor topology passes
constexpr float kDesyncDistance = 0.5f;    // crowd and corridor disagree this much: plan again
constexpr float kMaxAgentRadius = 2.0f;

const float* Ptr(const glm::vec3& v) { return &v.x; }
float* Ptr(glm::vec3& v) { return &v.x; }
glm::vec3 Vec(const float* p) { return {p[0], p[1], p[2]}; }
float Dist2D(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

struct NavCrowd::Agent {
  bool used = false;
  std::uint32_t generation = 1;
  int crowdIndex = -1;
  NavAgentParams params;
  NavAgentState state;
  dtPathCorridor corridor;
  float topologyTimer = 0.0f;
  // Corners ahead along the corridor, refreshed after every move.
  float cornerVerts[kMaxCorners * 3] = {};
  unsigned char cornerFlags[kMaxCorners] = {};
  dtPolyRef cornerPolys[kMaxCorners] = {};
  int ncorners = 0;
  bool endVisible = false;       // the last corner found is the goal
  float visibleDistance = 0.0f;  // along the corners found
  mutable bool remainingKnown = false;
  mutable float remaining = 0.0f;
  bool velocityOverride = false;
  glm::vec3 overrideVelocity{0.0f};
  // Resting (see MarkResting): this step wants no move and it has no velocity; nobody can
  // touch it this step; it sits the step out. restPos/restPoly: where a step it stood alone
  // in left it unmoved, which any such step would again.
  bool wantsStill = false;
  bool quiet = false;
  bool untouched = false;
  int touchedSteps = 0;  // standing, and touched (or not looked at) for this many steps running
  bool resting = false;
  bool restKnown = false;
  glm::vec3 restPos{0.0f};
  dtPolyRef restPoly = 0;
  glm::vec3 prePos{0.0f};
  dtPolyRef prePoly = 0;
};

NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd() { Clear(); }

void NavCrowd::Clear() {
  dtFreeCrowd(_crowd);
  _crowd = nullptr;
  _agents.clear();
  _capacity = _count = 0;
  _filterCount = 0;
  _mesh = nullptr;
}

NavStatus NavCrowd::Init(const NavMesh& mesh, int maxAgents) {
  Clear();
  if (!mesh.valid()) return NavStatus::Fail(NavStatusCode::BuildFailed, "navigation crowd: no mesh");
  _crowd = dtAllocCrowd();
  if (!_crowd || !_crowd->init(maxAgents, kMaxAgentRadius, mesh.detourMesh())) {
    Clear();
    return NavStatus::Fail(NavStatusCode::BuildFailed, "navigation crowd: could not allocate");
  }
  // Answers are the same either way; only a packed crowd's step is slower without ours.
  if (!nav_detail::NeighbourQueryInstalled()) LogDebug("navigation crowd: the library's own neighbour query is in use");
  _mesh = &mesh;
  _capacity = maxAgents;
  _agents.reserve(static_cast<std::size_t>(maxAgents));
  for (int i = 0; i < maxAgents; ++i) {
    _agents.push_back(std::make_unique<Agent>());
    _agents.back()->corridor.init(NavMesh::kMaxPathPolygons);
  }
  ReserveRestRoom();
  _scratchPolys.resize(NavMesh::kMaxPathPolygons);
  _scratchStraight.resize(NavMesh::kMaxPathCorners * 3);
  _filterMasks[0] = kNavAllAreas;
  _filterCount = 1;
  NavMesh::MakeFilter(kNavAllAreas, *_crowd->getEditableFilter(0));
  return NavStatus::Ok();
}

namespace {
void CopyCorridor(const dtPathCorridor& from, dtPathCorridor& to) {
  to.reset(from.getFirstPoly(), from.getPos());
  to.setCorridor(from.getTarget(), from.getPath(), from.getPathCount());
}
}  // namespace

// Detour's crowd has a fixed size: a new one twice as big takes every agent over as it stands,
// in the order the old one steps them. Only the wall segments each agent keeps round itself
// are gathered afresh, on the next step, from where it stands.
bool NavCrowd::Grow() {
  const int capacity = _capacity * 2;
  dtCrowd* bigger = dtAllocCrowd();
  if (!bigger || !bigger->init(capacity, kMaxAgentRadius, _mesh->detourMesh())) {
    dtFreeCrowd(bigger);
    return false;
  }
  for (int f = 0; f < _filterCount; ++f) *bigger->getEditableFilter(f) = *_crowd->getFilter(f);
  std::vector<Agent*> byCrowdIndex(static_cast<std::size_t>(_crowd->getAgentCount()), nullptr);
  for (const std::unique_ptr<Agent>& a : _agents)
    if (a->used) byCrowdIndex[static_cast<std::size_t>(a->crowdIndex)] = a.get();
  for (Agent* a : byCrowdIndex) {
    if (!a) continue;
    const dtCrowdAgent& old = *_crowd->getAgent(a->crowdIndex);
    const int ci = bigger->addAgent(old.npos, &old.params);
    if (ci < 0) {
      dtFreeCrowd(bigger);
      return false;
    }
    dtCrowdAgent& ag = *bigger->getEditableAgent(ci);
    CopyCorridor(old.corridor, ag.corridor);
    ag.state = old.state;
    ag.partial = old.partial;
    ag.topologyOptTime = old.topologyOptTime;
    ag.desiredSpeed = old.desiredSpeed;
    dtVcopy(ag.npos, old.npos);
    dtVcopy(ag.disp, old.disp);
    dtVcopy(ag.dvel, old.dvel);
    dtVcopy(ag.nvel, old.nvel);
    dtVcopy(ag.vel, old.vel);
    ag.targetState = old.targetState;
    ag.targetRef = old.targetRef;
    dtVcopy(ag.targetPos, old.targetPos);
    ag.targetReplan = old.targetReplan;
    ag.targetReplanTime = old.targetReplanTime;
    a->crowdIndex = ci;
  }
  dtFreeCrowd(_crowd);
  _crowd = bigger;
  _agents.reserve(static_cast<std::size_t>(capacity));
  for (int i = _capacity; i < capacity; ++i) {
    _agents.push_back(std::make_unique<Agent>());
    _agents.back()->corridor.init(NavMesh::kMaxPathPolygons);
  }
  _capacity = capacity;
  ReserveRestRoom();
  return true;
}

void NavCrowd::ReserveRestRoom() {
  const auto n = static_cast<std::size_t>(_capacity);
  _probes.reserve(n);
  _probeSlots.reserve(n);
  _untouched.reserve(n);
  _touchGrid.Reserve(_capacity);
}

NavCrowd::Agent* NavCrowd::Get(NavAgentId id) const {
  if (id.index >= static_cast<std::uint32_t>(_capacity)) return nullptr;
  Agent& a = *_agents[id.index];
  return (a.used && a.generation == id.generation) ? &a : nullptr;
}

int NavCrowd::FilterIndex(int areaMask) {
  for (int i = 0; i < _filterCount; ++i)
    if (_filterMasks[i] == areaMask) return i;
  if (_filterCount >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;  // out of filters: all areas
  _filterMasks[_filterCount] = areaMask;
  NavMesh::MakeFilter(areaMask, *_crowd->getEditableFilter(_filterCount));
  return _filterCount++;
}

const dtQueryFilter* NavCrowd::FilterOf(const Agent& a) const {
  return _crowd->getFilter(_crowd->getAgent(a.crowdIndex)->params.queryFilterType);
}

dtCrowdAgentParams NavCrowd::DetourParams(const NavAgentParams& params) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.05f, params.radius);
  p.height = std::max(0.1f, params.height);
  p.maxAcceleration = std::max(0.0f, params.acceleration);
  p.maxSpeed = std::max(0.0f, params.speed);
  p.collisionQueryRange = std::max(p.radius * 12.0f, 2.0f);
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 0.0f;  // collisions already push apart; separation makes crowds jitter
  p.updateFlags = params.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE : 0;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = static_cast<unsigned char>(FilterIndex(params.areaMask));
  return p;
}

NavAgentId NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
  if (!_crowd) return {};
  glm::vec3 onMesh;
  if (!_mesh->FindNearestPoly(position, _mesh->queryExtents(), params.areaMask, &onMesh)) return {};
  int slot = -1;
  for (int i = 0; i < _capacity; ++i)
    if (!_agents[i]->used) {
      slot = i;
      break;
    }
  if (slot < 0) {
    slot = _capacity;
    if (!Grow()) return {};
  }

  Agent& a = *_agents[slot];
  a.params = params;
  const dtCrowdAgentParams p = DetourParams(params);
  const int ci = _crowd->addAgent(Ptr(onMesh), &p);
  if (ci < 0) return {};
  const dtCrowdAgent* ag = _crowd->getAgent(ci);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
    _crowd->removeAgent(ci);
    return {};
  }
  a.used = true;
  a.crowdIndex = ci;
  a.corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  a.state = NavAgentState{};
  a.topologyTimer = 0.0f;
  a.velocityOverride = false;
  a.ncorners = 0;
  a.endVisible = false;
  a.remainingKnown = false;
  a.wantsStill = a.quiet = a.untouched = a.resting = a.restKnown = false;
  a.touchedSteps = 0;
  _crowd->requestMoveVelocity(ci, Ptr(a.state.velocity));
  SyncState(a);
  ++_count;
  return {static_cast<std::uint32_t>(slot), a.generation};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
  Agent* a = Get(id);
  if (!a) return;
  _crowd->removeAgent(a->crowdIndex);
  a->used = false;
  a->crowdIndex = -1;
  ++a->generation;
  --_count;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  if (Agent* a = Get(id)) {
    a->params = params;
    const dtCrowdAgentParams p = DetourParams(params);
    _crowd->updateAgentParameters(a->crowdIndex, &p);
    // A new filter may leave an agent off its polygon, and the step then moves it anew.
    _paramsChanged = true;
  }
}

const NavAgentParams* NavCrowd::Params(NavAgentId id) const {
  const Agent* a = Get(id);
  return a ? &a->params : nullptr;
}

const NavAgentState* NavCrowd::State(NavAgentId id) const {
  const Agent* a = Get(id);
  return a ? &a->state : nullptr;
}

bool NavCrowd::Plan(Agent& a, glm::vec3 target) {
  const dtCrowdAgent* ag = _crowd->getAgent(a.crowdIndex);
  const dtQueryFilter* filter = FilterOf(a);
  dtNavMeshQuery* q = _mesh->detourQuery();
  const glm::vec3 pos = Vec(ag->npos);
  const dtPolyRef startRef = ag->corridor.getFirstPoly();
  dtPolyRef endRef = 0;
  glm::vec3 end = target;
  const glm::vec3 ext = _mesh->queryExtents();
  q->findNearestPoly(Ptr(target), Ptr(ext), filter, &endRef, Ptr(end));
  if (!startRef || !endRef) return false;
  int n = 0;
  const dtStatus st = q->findPath(startRef, endRef, Ptr(pos), Ptr(end), filter, _scratchPolys.data(), &n,
                                  NavMesh::kMaxPathPolygons);
  if (dtStatusFailed(st) || n == 0) return false;
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || _scratchPolys[n - 1] != endRef;
  a.state.destination = end;
  if (partial) q->closestPointOnPoly(_scratchPolys[n - 1], Ptr(end), Ptr(end), nullptr);
  a.corridor.reset(startRef, ag->npos);
  a.corridor.setCorridor(Ptr(end), _scratchPolys.data(), n);
  a.state.hasPath = true;
  a.state.pathStatus = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  a.topologyTimer = 0.0f;
  RefreshCorners(a);
  return true;
}

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 target) {
  Agent* a = Get(id);
  if (!a) return false;
  if (Plan(*a, target)) return true;
  ResetPath(id);
  return false;
}

bool NavCrowd::SetPath(NavAgentId id, const NavMeshPath& path) {
  Agent* a = Get(id);
  if (!a) return false;
  if (path.meshRevision != _mesh->revision() || path.status == NavMeshPathStatus::PathInvalid ||
      path.polygons.empty()) {
    ResetPath(id);
    return false;
  }
  const dtCrowdAgent* ag = _crowd->getAgent(a->crowdIndex);
  const dtPolyRef here = ag->corridor.getFirstPoly();
  // The path was planned from where the agent stood a moment ago; join it where it passes
  // the agent's polygon, or plan afresh to its end if it never does.
  const auto it = std::find(path.polygons.begin(), path.polygons.end(), here);
  if (it == path.polygons.end()) {
    if (!Plan(*a, path.target)) {
      ResetPath(id);
      return false;
    }
    return true;
  }
  const int skip = static_cast<int>(it - path.polygons.begin());
  a->corridor.reset(here, ag->npos);
  a->corridor.setCorridor(Ptr(path.target), path.polygons.data() + skip,
                          static_cast<int>(path.polygons.size()) - skip);
  a->state.hasPath = true;
  a->state.pathStatus = path.status;
  a->state.destination = path.target;
  a->topologyTimer = 0.0f;
  RefreshCorners(*a);
  return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
  Agent* a = Get(id);
  if (!a) return;
  const dtCrowdAgent* ag = _crowd->getAgent(a->crowdIndex);
  a->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  a->state.hasPath = false;
  a->state.pathStatus = NavMeshPathStatus::PathInvalid;
  RefreshCorners(*a);
}

bool NavCrowd::CalculatePath(NavAgentId id, glm::vec3 target, NavMeshPath& path) const {
  const Agent* a = Get(id);
  if (!a) {
    path.ClearCorners();
    return false;
  }
  return _mesh->CalculatePath(a->state.position, target, path, a->params.areaMask);
}

void NavCrowd::RefreshCorners(Agent& a) {
  a.remainingKnown = false;
  a.ncorners = 0;
  a.endVisible = false;
  a.visibleDistance = 0.0f;
  const glm::vec3 pos = Vec(a.corridor.getPos());
  if (!a.state.hasPath) {
    a.state.steeringTarget = pos;
    a.state.destination = pos;
    a.remaining = 0.0f;
    a.remainingKnown = true;
    return;
  }
  a.ncorners = a.corridor.findCorners(a.cornerVerts, a.cornerFlags, a.cornerPolys, kMaxCorners,
                                      _mesh->detourQuery(), FilterOf(a));
  glm::vec3 prev = pos;
  for (int i = 0; i < a.ncorners; ++i) {
    const glm::vec3 c = Vec(&a.cornerVerts[i * 3]);
    a.visibleDistance += glm::distance(prev, c);
    prev = c;
  }
  // No corner left means the goal is within a centimetre of the agent.
  a.endVisible = a.ncorners == 0 || (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (a.ncorners == 0) a.visibleDistance = glm::distance(pos, Vec(a.corridor.getTarget()));
  if (a.endVisible && a.visibleDistance < 1e-4f) a.visibleDistance = 0.0f;  // snapped on: float dust
  a.state.steeringTarget = a.ncorners > 0 ? Vec(a.cornerVerts) : Vec(a.corridor.getTarget());
  if (a.endVisible) {
    a.remaining = a.visibleDistance;
    a.remainingKnown = true;
  }
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
  const Agent* a = Get(id);
  if (!a || !a->state.hasPath) return 0.0f;
  if (a->remainingKnown) return a->remaining;
  // Far from the goal only the first corners are known; walk the whole corridor on demand.
  int n = 0;
  _mesh->detourQuery()->findStraightPath(a->corridor.getPos(), a->corridor.getTarget(), a->corridor.getPath(),
                                         a->corridor.getPathCount(), _scratchStraight.data(), nullptr, nullptr,
                                         &n, NavMesh::kMaxPathCorners, 0);
  float d = 0.0f;
  glm::vec3 prev = Vec(a->corridor.getPos());
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c = Vec(&_scratchStraight[i * 3]);
    d += glm::distance(prev, c);
    prev = c;
  }
  a->remaining = d;
  a->remainingKnown = true;
  return d;
}

bool NavCrowd::GetPath(NavAgentId id, NavMeshPath& out) const {
  out.ClearCorners();
  const Agent* a = Get(id);
  if (!a || !a->state.hasPath) return false;
  int n = 0;
  _mesh->detourQuery()->findStraightPath(a->corridor.getPos(), a->corridor.getTarget(), a->corridor.getPath(),
                                         a->corridor.getPathCount(), _scratchStraight.data(), nullptr, nullptr,
                                         &n, NavMesh::kMaxPathCorners, 0);
  out.corners.resize(n);
  std::memcpy(out.corners.data(), _scratchStraight.data(), sizeof(float) * 3 * n);
  out.polygons.assign(a->corridor.getPath(), a->corridor.getPath() + a->corridor.getPathCount());
  out.status = a->state.pathStatus;
  out.target = Vec(a->corridor.getTarget());
  out.meshRevision = _mesh->revision();
  return true;
}

void NavCrowd::SetVelocity(NavAgentId id, glm::vec3 velocity) {
  if (Agent* a = Get(id)) {
    a->velocityOverride = true;
    a->overrideVelocity = velocity;
    a->state.velocity = velocity;
  }
}

glm::vec3 NavCrowd::Move(NavAgentId id, glm::vec3 position) {
  Agent* a = Get(id);
  if (!a) return position;
  dtCrowdAgent* ag = _crowd->getEditableAgent(a->crowdIndex);
  const dtQueryFilter* filter = FilterOf(*a);
  ag->corridor.movePosition(Ptr(position), _mesh->detourQuery(), filter);
  dtVcopy(ag->npos, ag->corridor.getPos());
  ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  if (a->state.hasPath) {
    a->corridor.movePosition(ag->npos, _mesh->detourQuery(), filter);
    if (Dist2D(Vec(a->corridor.getPos()), Vec(ag->npos)) > kDesyncDistance) Plan(*a, a->state.destination);
  } else {
    a->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  }
  RefreshCorners(*a);
  SyncState(*a);
  return a->state.position;
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) {
  Agent* a = Get(id);
  if (!a) return false;
  glm::vec3 onMesh;
  const dtPolyRef ref = _mesh->FindNearestPoly(position, _mesh->queryExtents(), a->params.areaMask, &onMesh);
  if (!ref) return false;
  dtCrowdAgent* ag = _crowd->getEditableAgent(a->crowdIndex);
  ag->corridor.reset(ref, Ptr(onMesh));
  ag->boundary.reset();
  dtVcopy(ag->npos, Ptr(onMesh));
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  a->velocityOverride = false;
  const bool hadPath = a->state.hasPath;
  const glm::vec3 goal = a->state.destination;
  a->corridor.reset(ref, Ptr(onMesh));
  a->state.hasPath = false;
  if (hadPath && !Plan(*a, goal)) a->state.pathStatus = NavMeshPathStatus::PathInvalid;
  RefreshCorners(*a);
  SyncState(*a);
  return true;
}

void NavCrowd::SyncState(Agent& a) {
  const dtCrowdAgent* ag = _crowd->getAgent(a.crowdIndex);
  a.state.position = Vec(ag->npos);
  if (!a.velocityOverride) a.state.velocity = Vec(ag->vel);
  a.state.desiredVelocity = Vec(ag->nvel);
  if (!a.state.hasPath) {
    a.state.steeringTarget = a.state.position;
    a.state.destination = a.state.position;
  }
}

void NavCrowd::Update(float dt) {
  if (!_crowd || !(dt > 0.0f)) return;
  for (int i = 0; i < _capacity; ++i) {
    Agent& a = *_agents[i];
    if (!a.used) continue;
    dtCrowdAgent* ag = _crowd->getEditableAgent(a.crowdIndex);
    glm::vec3 desired(0.0f);
    if (a.state.hasPath && ag->state == DT_CROWDAGENT_STATE_WALKING) {
      const float stop = std::max(0.0f, a.params.stoppingDistance);
      if (a.endVisible && a.visibleDistance <= std::max(stop, kArriveDistance)) {
        if (a.visibleDistance <= kArriveDistance) {
          // Arrived: land on the goal and stand, so the remaining distance reads 0 and the
          // velocity exactly zero, as arrival tests expect.
          const glm::vec3 goal = Vec(a.corridor.getTarget());
          ag->corridor.movePosition(Ptr(goal), _mesh->detourQuery(), FilterOf(a));
          dtVcopy(ag->npos, ag->corridor.getPos());
          dtVset(ag->vel, 0, 0, 0);
          a.corridor.movePosition(ag->npos, _mesh->detourQuery(), FilterOf(a));
          a.velocityOverride = false;
          RefreshCorners(a);
          a.remaining = 0.0f;
          a.remainingKnown = true;
        }
        // Within the stopping distance: want nothing, acceleration brakes to a standstill.
      } else if (a.ncorners > 0) {
        glm::vec3 dir = Vec(a.cornerVerts) - Vec(ag->npos);
        dir.y = 0.0f;
        const float len = glm::length(dir);
        if (len > 1e-5f) {
          float speed = a.params.speed;
          if (a.endVisible) {
            const float left = std::max(0.0f, a.visibleDistance - stop);
            if (a.params.autoBraking) speed = std::min(speed, std::sqrt(2.0f * a.params.acceleration * left));
            if (stop <= kArriveDistance) speed = std::min(speed, left / dt);  // land, do not overshoot
          }
          desired = dir / len * speed;
        }
      }
    }
    _crowd->requestMoveVelocity(a.crowdIndex, Ptr(desired));
    // Avoidance samples velocities up to the wanted speed; wanting none, it can only answer
    // zero, which is what the crowd takes without it. Standing agents are most of a fight.
    // (Only an unsigned zero: sampling would hand a signed one back unsigned.)
    const bool standing = desired == glm::vec3(0.0f) && !std::signbit(desired.x) &&
                          !std::signbit(desired.y) && !std::signbit(desired.z);
    ag->params.updateFlags = a.params.avoidance && !standing ? DT_CROWD_OBSTACLE_AVOIDANCE : 0;
    a.wantsStill = standing;
    if (a.velocityOverride) {
      dtVcopy(ag->vel, Ptr(a.overrideVelocity));
      a.velocityOverride = false;
    }
  }

  MarkResting(dt);
  _crowd->update(dt, nullptr);
  NoteRest();

  dtNavMeshQuery* q = _mesh->detourQuery();
  for (int i = 0; i < _capacity; ++i) {
    Agent& a = *_agents[i];
    if (!a.used) continue;
    const dtCrowdAgent* ag = _crowd->getAgent(a.crowdIndex);
    if (a.state.hasPath) {
      const dtQueryFilter* filter = FilterOf(a);
      a.corridor.movePosition(ag->npos, q, filter);
      if (Dist2D(Vec(a.corridor.getPos()), Vec(ag->npos)) > kDesyncDistance) {
        // Pushed off the corridor (a crowd squeeze): plan again from where it stands.
        Plan(a, a.state.destination);
      } else {
        if (a.ncorners > 0) {
          const float* next = &a.cornerVerts[std::min(1, a.ncorners - 1) * 3];
          a.corridor.optimizePathVisibility(next, ag->params.pathOptimizationRange, q, filter);
        }
        a.topologyTimer += dt;
        if (a.topologyTimer >= kTopologyInterval) {
          a.topologyTimer = 0.0f;
          a.corridor.optimizePathTopology(q, filter);
        }
      }
    } else {
      a.corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
    }
    RefreshCorners(a);
    SyncState(a);
  }
}

namespace {
// Exactly +0 in every bit: the crowd's step turns a signed zero into an unsigned one.
bool Zero(const float* v) {
  std::uint32_t bits[3];
  std::memcpy(bits, v, sizeof bits);
  return (bits[0] | bits[1] | bits[2]) == 0;
}
bool Same(const float* v, const glm::vec3& w) { return std::memcmp(v, &w.x, sizeof(float) * 3) == 0; }

// Detour's collision pass: four rounds, each moving an agent by at most this share of its
// deepest overlap (half of it, by the crowd's resolve factor), or a hundredth of its wanted
// velocity for an agent on top of another.
constexpr int kCollisionRounds = 4;
constexpr float kPushShare = 0.5f * 0.7f;
constexpr float kStackedPush = 0.01f;
}  // namespace

// Detour's step leaves an agent that wants no move, has no velocity and that nobody touches
// as it is (it only looks round for neighbours and walls, and puts it back where it stands),
// once a step like that has shown it standing still. Such an agent is marked as not walking
// for the step: the crowd still lists it, so the others see and avoid it as before, but it
// costs no neighbour search, collision rounds or move of its own. In a crowd most agents
// stand, each with dozens of neighbours to look through.
void NavCrowd::MarkResting(float dt) {
  const bool allowed = _skipResting && !_paramsChanged;
  _paramsChanged = false;
  _probes.clear();
  _probeSlots.clear();
  _restingCount = 0;
  float widest = 0.0f;
  bool walking = true;
  for (int i = 0; i < _capacity; ++i) {
    Agent& a = *_agents[i];
    a.quiet = a.untouched = a.resting = false;
    if (!a.used) continue;
    const dtCrowdAgent* ag = _crowd->getAgent(a.crowdIndex);
    widest = std::max(widest, ag->params.radius);
    walking &= ag->state == DT_CROWDAGENT_STATE_WALKING;
  }
  // An agent off the mesh or on a link moves by rules not bounded here.
  if (!allowed || !walking) return;
  ++_restRound;
  for (int i = 0; i < _capacity; ++i) {
    Agent& a = *_agents[i];
    if (!a.used) continue;
    const dtCrowdAgent* ag = _crowd->getAgent(a.crowdIndex);
    a.quiet = a.wantsStill && Zero(ag->vel) && Zero(ag->nvel) && Zero(ag->dvel) && Zero(ag->targetPos) &&
              std::bit_cast<std::uint32_t>(ag->desiredSpeed) == 0;
    a.prePos = Vec(ag->npos);
    a.prePoly = ag->corridor.getFirstPoly();
    NavTouchGrid::Probe p;
    p.x = ag->npos[0];
    p.z = ag->npos[2];
    p.radius = ag->params.radius;
    // One touched for a while is most likely touched again (a packed crowd's agents are): it
    // is looked at again only now and then, and counted as one that may be pushed meanwhile.
    if (!a.quiet) a.touchedSteps = 0;
    p.standing = a.quiet && (a.touchedSteps < 4 || ((_restRound + static_cast<unsigned>(i)) & 7u) == 0);
    // Velocity changes by at most the acceleration over the step before it moves the agent.
    p.reach = a.quiet ? 0.0f : (dtVlen(ag->vel) + ag->params.maxAcceleration * dt) * dt;
    p.pushReach = kCollisionRounds * std::max(kPushShare * (p.radius + widest), kStackedPush * dtVlen(ag->targetPos));
    _probes.push_back(p);
    _probeSlots.push_back(i);
  }
  _touchGrid.FindUntouched(_probes, _untouched);
  dtNavMeshQuery* q = _mesh->detourQuery();
  for (std::size_t k = 0; k < _probes.size(); ++k) {
    Agent& a = *_agents[static_cast<std::size_t>(_probeSlots[k])];
    a.untouched = _untouched[k] != 0;
    if (a.quiet) a.touchedSteps = a.untouched ? 0 : a.touchedSteps + 1;
    if (!a.untouched || !a.restKnown) continue;
    dtCrowdAgent* ag = _crowd->getEditableAgent(a.crowdIndex);
    if (!Same(ag->npos, a.restPos) || ag->corridor.getFirstPoly() != a.restPoly) continue;
    // The step would gather walls afresh (moved too far from them, or they went stale).
    const float threshold = ag->params.collisionQueryRange * 0.25f;
    if (!(dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) < 0.99f * threshold * threshold)) continue;
    const dtQueryFilter* filter = FilterOf(a);
    if (!q->isValidPolyRef(a.restPoly, filter) || !ag->boundary.isValid(q, filter)) continue;
    a.resting = true;
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    ++_restingCount;
  }
}

void NavCrowd::NoteRest() {
  for (int i = 0; i < _capacity; ++i) {
    Agent& a = *_agents[i];
    if (!a.used) continue;
    dtCrowdAgent* ag = _crowd->getEditableAgent(a.crowdIndex);
    if (a.resting) {
      ag->state = DT_CROWDAGENT_STATE_WALKING;
      continue;
    }
    a.restKnown = a.quiet && a.untouched && Same(ag->npos, a.prePos) && ag->corridor.getFirstPoly() == a.prePoly &&
                  Zero(ag->vel) && Zero(ag->nvel) && Zero(ag->dvel);
    if (a.restKnown) {
      a.restPos = a.prePos;
      a.restPoly = a.prePoly;
    }
  }
}

}  // namespace df
