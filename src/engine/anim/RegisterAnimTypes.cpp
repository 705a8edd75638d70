/*
 * Adds the animation components to the registry it is given, one Add per type, each needing the
 * full class definition from its include.
 */
#include "engine/anim/RegisterAnimTypes.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/LookAtIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseCycle.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/TimelinePlayer.h"
#include "engine/core/TypeRegistry.h"

namespace df {

// A new animation component needs its own include and Add line here.
void RegisterAnimTypes(TypeRegistry& types) {
  types.Add<Animator>();
  types.Add<AnimatorPoseCycle>();
  types.Add<AimIK>();
  types.Add<LookAtIK>();
  types.Add<Body>();
  types.Add<Ragdoll>();
  types.Add<TimelinePlayer>();
}

}  // namespace df
