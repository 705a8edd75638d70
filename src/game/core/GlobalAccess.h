#pragma once
// The persistent state as the characters use it: the `GlobalVars` object, its haptics and the
// two settings that change how a hit looks and sounds. Each works when there is none.
#include "game/audio/HapticKind.h"

class GlobalVars;

namespace globals {

GlobalVars* Vars();

void Vibrate(HapticKind kind);
void Vibrate(float intensity, float sharpness);
void Vibrate(float intensity, float sharpness, float duration);

bool SlowMotion();
bool SoundOn();

}  // namespace globals
