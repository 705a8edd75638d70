/*
 * Eases the camera towards a goal behind the player on each fixed step.
 */
#include "game/camera/VehicleCamFollow.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(VehicleCamFollow)

void VehicleCamFollow::FixedUpdate() {
  if (!_player) return;
  const df::Vec3 p = _player->transform().position();
  // Sideways movement is halved: a player at x = 4 gives 2.
  const df::Vec3 goal{0.5f * p.x, p.y + _heightOffset, p.z - _distanceToTarget};
  df::Transform& t = transform();
  t.SetPosition(df::math::Lerp(t.position(), goal, df::GameTime().fixedDeltaTime * _damp));
}
