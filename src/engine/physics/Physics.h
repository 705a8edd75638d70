#pragma once
// The static query facade gameplay code casts its rays through, as the platform offers it.
// It serves the physics system of the running game: the last one created, unless set.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsSystem.h"

namespace df {

// Query facade over the system of the running game (the last one created, unless set).
class Physics {
 public:
  static constexpr float kInfinity = kUnlimitedDistance;
  // Every layer but "Ignore Raycast", as the platform's default.
  static std::uint32_t DefaultRaycastLayers();

  static void SetSystem(PhysicsSystem* system);
  static PhysicsSystem* system();

  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity,
                      std::uint32_t layerMask = DefaultRaycastLayers());
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = DefaultRaycastLayers());
  // Every hit, nearest first, into the caller's (reused) vector.
  static int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers());
  static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                           std::uint32_t layerMask = Layers::kEverything);
  // Pushes transform moves made since the last step now, for a query that must see them.
  static void SyncTransforms();
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
};

}  // namespace df
