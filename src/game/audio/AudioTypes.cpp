/*
 * Adds the sound and haptics components to the type registry, so that content loading can create
 * them; a new component used in content needs its own line here.
 */
#include "game/audio/AudioTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/audio/AnimationSounEvents.h"
#include "game/audio/AudioTag.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/PlaySound.h"
#include "game/audio/Vibrate.h"
#include "game/audio/VibrationController.h"

void RegisterGameAudioTypes(df::TypeRegistry& types) {
  types.Add<AudioTag>();
  types.Add<MakeNoise>();
  types.Add<GiveMeTheMusic>();
  types.Add<PlaySound>();
  types.Add<AnimationSounEvents>();
  types.Add<VibrationController>();
  types.Add<Vibrate>();
}
