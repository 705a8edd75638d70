/*
 * Passes shake requests to the scene's CamShake, which SetupSC must have found first; until then
 * both calls do nothing.
 */
#include "game/camera/ShakeCamera.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/camera/CamShake.h"

DF_COMPONENT_IMPL(ShakeCamera)

void ShakeCamera::SetupSC() { _camShake = df::TheWorld().FindObjectOfType<CamShake>(); }

void ShakeCamera::ShakeCam(float value) {
  if (_camShake) _camShake->Shake(value, false, value);
}

void ShakeCamera::ShakeCamMyValue() {
  if (_camShake) _camShake->Shake(myValue, false, myValue);
}
