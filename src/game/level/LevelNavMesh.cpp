#include "game/level/LevelNavMesh.h"

#include <chrono>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {
// Hidden or not: a body's colliders move with it and never shape the walkable floor.
bool UnderRigidbody(const df::Transform& t) {
  for (const df::Transform* p = &t; p; p = p->parent()) {
    if (p->gameObject().GetComponent<df::Rigidbody>()) return true;
  }
  return false;
}
}  // namespace

int CollectLevelNavGeometry(df::GameObject& levelRoot, df::NavGeometry& geometry) {
  // Stage objects are hidden until their stage starts, so hidden colliders count too.
  std::vector<df::BoxCollider*> boxes;
  levelRoot.GetComponentsInChildren(boxes, true);
  int added = 0;
  for (df::BoxCollider* b : boxes) {
    if (!b->enabled() || b->isTrigger || UnderRigidbody(b->transform())) continue;
    geometry.AddBox(b->transform().localToWorldMatrix(), b->center, b->size);
    ++added;
  }
  return added;
}

LevelNavMeshResult BuildLevelNavMesh(df::GameObject& levelRoot) {
  LevelNavMeshResult r;
  const auto start = std::chrono::steady_clock::now();
  df::NavMeshSystem* nav = df::NavMeshSystem::Find();
  if (!nav) {  // a world without navigation (some tools and tests) has no agents to serve
    r.ok = true;
    return r;
  }
  df::NavGeometry geometry;
  r.boxes = CollectLevelNavGeometry(levelRoot, geometry);
  const df::NavStatus status = nav->Build(geometry);
  r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.ok = status.ok();
  if (!r.ok) r.detail = levelRoot.name + ": navigation mesh: " + status.detail;
  return r;
}
