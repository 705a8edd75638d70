/*
 * Each frame moves this object onto positionObj and takes rotationObj's yaw, keeping its own pitch
 * and roll; either reference may be empty.
 */
#include "game/props/FollowTransform.h"

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(FollowTransform)

void FollowTransform::Update() {
  df::Transform& t = transform();
  if (positionObj) t.SetPosition(positionObj->transform().position());
  if (rotationObj) {
    const df::Vec3 own = t.eulerAngles();
    t.SetEulerAngles(df::Vec3(own.x, rotationObj->transform().eulerAngles().y, own.z));
  }
}
