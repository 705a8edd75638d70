/*
 * Looks the GlobalVars object up on each call instead of keeping a pointer, so no caller depends
 * on when it was created. The Vibrate overloads go through Haptics and drop the request when no
 * controller is found.
 */
#include "game/core/GlobalAccess.h"

#include "engine/core/Engine.h"
#include "game/audio/VibrationController.h"
#include "game/core/GameDatas.h"
#include "game/core/GlobalVars.h"

namespace globals {

GlobalVars* Vars() { return df::TheWorld().FindObjectOfType<GlobalVars>(true); }

namespace {
VibrationController* Haptics() {
  GlobalVars* gv = Vars();
  return gv ? gv->vibrationController.Get() : nullptr;
}
}  // namespace

void Vibrate(HapticKind kind) {
  if (auto* h = Haptics()) h->Vibrate(kind);
}
void Vibrate(float intensity, float sharpness) {
  if (auto* h = Haptics()) h->Vibrate(intensity, sharpness);
}
void Vibrate(float intensity, float sharpness, float duration) {
  if (auto* h = Haptics()) h->Vibrate(intensity, sharpness, duration);
}

bool SlowMotion() {
  GlobalVars* gv = Vars();
  return gv && gv->slowMotionEffect;
}

bool SoundOn() {
  GlobalVars* gv = Vars();
  // Only an existing save record can turn sound off; the null tests must come before soundOn is
  // read.
  return !gv || !gv->gameData || gv->gameData->soundOn;
}

}  // namespace globals
