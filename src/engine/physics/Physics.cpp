/*
 * Forwards static queries to the physics system that was set, or else to the current engine's.
 * With neither, casts miss, result lists come back empty, gravity reads -9.81 on Y, and syncing or
 * setting gravity does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"

namespace df {
namespace {
PhysicsSystem* gSystem = nullptr;
}

std::uint32_t Physics::DefaultRaycastLayers() {
  // Worked out on the first call and kept, so casts do not repeat the name lookup.
  static const std::uint32_t mask = Layers::AllExcept({"Ignore Raycast"});
  return mask;
}

// Null goes back to the engine's system. The pointer is not owned, so it must be reset before that
// system is destroyed.
void Physics::SetSystem(PhysicsSystem* system) { gSystem = system; }
PhysicsSystem* Physics::system() {
  if (gSystem) return gSystem;
  return Engine::HasCurrent() ? Engine::Current().GetService<PhysicsSystem>() : nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask) {
  return system() && system()->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                      std::uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, std::uint32_t layerMask) {
  // Cleared before the system is looked up, so a reused vector keeps no old hits when there is
  // none.
  hits.clear();
  return system() ? system()->RaycastAll(origin, direction, hits, maxDistance, layerMask) : 0;
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                           std::uint32_t layerMask) {
  out.clear();
  return system() ? system()->OverlapSphere(center, radius, out, layerMask) : 0;
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* s = system()) s->SyncTransforms();
}

Vec3 Physics::gravity() { return system() ? system()->world().gravity() : Vec3(0, -9.81f, 0); }
void Physics::SetGravity(const Vec3& g) {
  if (PhysicsSystem* s = system()) s->world().SetGravity(g);
}

}  // namespace df
