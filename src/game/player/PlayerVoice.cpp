/*
 * Plays a voice line on one source. A request is dropped, not queued, when sound is off, a line is
 * playing, the player is dead or the id has no entry.
 */
#include "game/player/PlayerVoice.h"

#include "engine/core/ComponentType.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(PlayerVoice)

void PlayerVoice::Speech(int id) {
  if (!_source || !SoundOn() || _source->isPlaying()) return;
  if (_player && _player->_death) return;
  AudioClips* entry = Line(id);
  if (!entry) return;
  const int variant = entry->PickVariant();
  _source->volume = sfxVolume * entry->volume;
  _source->loop = entry->loop;
  _source->clip = entry->clip[static_cast<size_t>(variant)];
  _source->Play();
}
