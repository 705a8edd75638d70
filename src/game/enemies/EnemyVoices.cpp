/*
 * Plays one variant of the voice line with the given id, with volume, loop and pitch set on the
 * shared source just before.
 */
#include "game/enemies/EnemyVoices.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalVars.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(EnemyVoices)

void EnemyVoices::Speech(int id, float valueMult) {
  if (!_source || !SoundOn()) return;
  if (_source->isPlaying()) {
    // Once the fight is over nobody talks over a line still playing.
    PlayerController* player = df::TheWorld().FindObjectOfType<PlayerController>();
    if (!player || player->_enemies.empty()) return;
  }
  AudioClips* entry = Line(id);
  if (!entry) return;
  const int variant = entry->PickVariant();
  // The three factors multiply: 0.8, 0.5 and 0.5 give a volume of 0.2.
  _source->volume = sfxVolume * entry->volume * valueMult;
  _source->loop = entry->loop;
  _source->pitch = (globalVars && globalVars->slowMotionEffect) ? 0.5f : 1.0f;
  _source->PlayOneShot(entry->clip[static_cast<size_t>(variant)]);
}
