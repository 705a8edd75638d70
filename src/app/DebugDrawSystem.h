#pragma once
// --debug-draw: colliders, triggers and ray casts from physics, and the navigation mesh with
// the agents' paths, drawn over the scene as lines. What it gathers after a frame is drawn
// with the next one.
#include "engine/core/EngineSystem.h"
#include "engine/nav/NavDebugMesh.h"

namespace df {
class Engine;
class PhysicsSystem;
class NavMeshSystem;
class RenderSystem;
}  // namespace df

class DebugDrawSystem final : public df::EngineSystem {
 public:
  DebugDrawSystem(df::Engine& engine, df::PhysicsSystem& physics, df::NavMeshSystem& nav, df::RenderSystem& render);
  ~DebugDrawSystem() override;
  void Present() override;

 private:
  df::Engine& _engine;
  df::PhysicsSystem& _physics;
  df::NavMeshSystem& _nav;
  df::RenderSystem& _render;
  df::NavDebugMesh _navMesh;
};
