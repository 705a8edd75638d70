#pragma once
// Small helpers the enemy controller's files share.
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/RefLists.h"

namespace enemy_detail {

inline df::Random& Rnd() { return df::Engine::Current().random; }
inline float Dt() { return df::GameTime().deltaTime; }

using reflists::AddUnique;
using reflists::Contains;
using reflists::RemoveAll;

// Turns `t` on the horizontal plane toward `point`, by `factor` of the way.
inline void TurnToward(df::Transform& t, const df::Vec3& point, float factor) {
  df::Vec3 dir = point - t.position();
  dir.y = 0.0f;
  if (glm::dot(dir, dir) < 1e-8f) return;
  const df::Quat goal = df::math::LookRotation(glm::normalize(dir));
  t.SetRotation(factor >= 1.0f ? goal : df::math::Slerp(t.rotation(), goal, factor));
}

}  // namespace enemy_detail
