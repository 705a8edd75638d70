#pragma once
// Plain values the Bullet wrapper speaks in: poses, shapes, handles, hits and trigger events.
// Nothing here knows about scene objects, so the world can be driven and tested on its own.
#include <cstdint>
#include <limits>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

struct PhysicsPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Generational slot handles: a handle to a destroyed collider or body stops resolving
// instead of pointing at whatever reuses the slot.
struct ColliderId {
  std::uint32_t index = 0;  // 0 is never a live slot
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const ColliderId&) const = default;
};

struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const BodyId&) const = default;
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule };

// Sizes as authored; the world applies the transform's scale on top. A capsule's height is
// its full length including both caps, along `direction` (0 = X, 1 = Y, 2 = Z).
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // box
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule
  int direction = 1;     // capsule
  bool operator==(const ShapeDesc&) const = default;
};

// Why a shape was refused: which field, and what is wrong with it.
struct ShapeError {
  std::string field;
  std::string message;
};

// Returns false and fills `error` for a shape no collider can have (negative or non-finite
// sizes, a capsule axis outside 0..2).
bool ValidateShape(const ShapeDesc& shape, ShapeError* error = nullptr);

struct ColliderDesc {
  ShapeDesc shape;
  int layer = 0;
  bool isTrigger = false;
  bool enabled = true;
  // The body the collider moves with; its pose below is then relative to the body.
  BodyId body;
  PhysicsPose pose;
  glm::vec3 scale{1.0f};
  void* user = nullptr;
};

// Bit values as the platform numbers them, so data written for it reads the same.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                           static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(bits)) != 0;
}

enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

struct BodyDesc {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  PhysicsPose pose;
  void* user = nullptr;
};

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

struct WorldHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  ColliderId collider;
  BodyId body;                  // empty for a collider that sits under no body
  void* colliderUser = nullptr;
  // The body's user for a collider under a body, otherwise the collider's own: "what did
  // the ray hit" is asked of the thing that moves as one.
  void* ownerUser = nullptr;
};

enum class TriggerPhase : std::uint8_t { Enter, Stay, Exit };

// `trigger` is the trigger side (either, when both are triggers).
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderId trigger;
  ColliderId other;
};

}  // namespace df
