#pragma once
// The set-up of a first-person sequence: how the joystick moves the aim, the player's body
// and clip overrides while riding, and the carrier (with its rail, when it has one).
#include "engine/anim/ClipRef.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerEnums.h"

class FPSFollowPaths;

class FPSTarget : public df::Component {
  DF_COMPONENT(FPSTarget)
 public:
  df::Vec2 clampValue{1.0f, 1.0f};
  bool dynamicCrouch = false;
  float dynamicCrouchValue = 0.0f;
  df::Vec3 fpsPosition{0.0f};
  AnimatorMasks animatorMask = AnimatorMasks::UpperBody;
  float headLookAtWeight = 0.0f;
  df::Vec3 colliderCenter{0.0f, 1.0f, 0.0f};
  float colliderHeight = 2.0f;
  df::ClipRef idleOverride;
  df::ClipRef deathOverride;
  df::ClipRef backToNormal;
  df::Ref<df::GameObject> followObject;
  df::Ref<FPSFollowPaths> followPaths;

  template <class V> void Fields(V& v) {
    v("clampValue", clampValue);
    v("dynamicCrouch", dynamicCrouch);
    v("dynamicCrouchValue", dynamicCrouchValue);
    v("fpsPosition", fpsPosition);
    v("animatorMask", animatorMask);
    v("headLookAtWeight", headLookAtWeight);
    v("colliderCenter", colliderCenter);
    v("colliderHeight", colliderHeight);
    v("idleOverride", idleOverride);
    v("deathOverride", deathOverride);
    v("backToNormal", backToNormal);
    v("followObject", followObject);
    v("followPaths", followPaths);
  }
};
