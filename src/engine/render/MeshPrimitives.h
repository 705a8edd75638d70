#pragma once
// Built-in shapes at the sizes scene data expects: a unit cube, a sphere of diameter 1, a
// capsule and a cylinder 2 high and 1 across, a 10 x 10 ground plane facing +Y, a unit
// quad facing -Z, and a cone 1 high with a base of diameter 1 (apex up).
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/Mesh.h"

namespace df {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone };

Mesh CreatePrimitiveMesh(PrimitiveType type, int segments = 16);
// One shared mesh per type, built on first use; the round ones carry an eight-sided
// lower-detail version for when they are small on screen.
const Mesh& SharedPrimitiveMesh(PrimitiveType type);
// The screen size below which a round mesh's `segments`-sided version, of ring `radius`,
// outlines it within a pixel at 720 lines.
float LowerDetailScreenSize(const Mesh& mesh, float radius, int segments);
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);

}  // namespace df
