/*
 * Each frame turns part of the way toward lookAtObj, by damp times the frame time, so the turn
 * slows as it closes in.
 */
#include "game/props/LookAtObject.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(LookAtObject)

void LookAtObject::Update() {
  if (!lookAtObj) return;
  df::Transform& t = transform();
  const df::Vec3 dir = lookAtObj->transform().position() - t.position();
  // Normalizing a zero-length direction would give an invalid rotation, so a target at practically
  // the same point is ignored.
  if (glm::dot(dir, dir) < 1e-10f) return;
  const df::Quat goal = df::math::LookRotation(glm::normalize(dir));
  t.SetRotation(df::math::Slerp(t.rotation(), goal, df::GameTime().deltaTime * damp));
}
