#include "game/player/Weapon.h"

#include <algorithm>

#include "engine/core/ComponentType.h"

DF_COMPONENT_IMPL(Weapon)

void Weapon::Awake() {
  // Weapon objects put the muzzle at child 0 of child 1 and the bullet effect at child 2.
  if (!dontAssign && !melee) {
    df::Transform& t = transform();
    if (df::Transform* c1 = t.ChildOrNull(1)) {
      if (df::Transform* muzzle = c1->ChildOrNull(0)) _muzzleParticlePosition = &muzzle->gameObject();
    }
    if (df::Transform* bullet = t.ChildOrNull(2)) _bulletParticlePosition = &bullet->gameObject();
  }
  environmentObjForceMultiply = std::max(environmentObjForceMultiply, 1.0f);
}
