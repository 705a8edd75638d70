/*
 * Rebuilds the renderer's debug line list on every Present, first from the segments physics holds,
 * then from the navigation system's mesh; it joins the engine's systems when built and leaves when
 * destroyed, so everything it refers to must outlive it.
 */
#include "app/DebugDrawSystem.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"

namespace {
const glm::vec4 kNavEdge{0.2f, 0.8f, 1.0f, 0.6f};
const glm::vec4 kNavBoundary{0.1f, 0.5f, 1.0f, 1.0f};
const glm::vec4 kNavPath{1.0f, 0.9f, 0.2f, 1.0f};
}  // namespace

DebugDrawSystem::DebugDrawSystem(df::Engine& engine, df::PhysicsSystem& physics, df::NavMeshSystem& nav,
                                 df::RenderSystem& render)
    : _engine(engine), _physics(physics), _nav(nav), _render(render) {
  _physics.SetDebugDraw(true);
  _engine.AddSystem(*this);
}

DebugDrawSystem::~DebugDrawSystem() { _engine.RemoveSystem(*this); }

void DebugDrawSystem::Present() {
  df::DebugLines& lines = _render.debugLines();
  lines.Clear();
  for (const auto& s : _physics.debugLines().segments) lines.Add(s.from, s.to, s.color);
  _navMesh.Clear();
  _nav.BuildDebugMesh(_navMesh);
  auto addPairs = [&](const std::vector<glm::vec3>& v, const glm::vec4& c) {
    // Two points make one line: five points give two lines and the last is skipped. Testing i + 1
    // also avoids unsigned wrap-around on an empty list.
    for (size_t i = 0; i + 1 < v.size(); i += 2) lines.Add(v[i], v[i + 1], c);
  };
  addPairs(_navMesh.polygonEdges, kNavEdge);
  addPairs(_navMesh.boundaryEdges, kNavBoundary);
  addPairs(_navMesh.agentPaths, kNavPath);
}
