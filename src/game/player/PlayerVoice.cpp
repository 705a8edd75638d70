#include "game/player/PlayerVoice.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/SourceFactory.h"
#include "game/core/GlobalVars.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(PlayerVoice)

namespace {
bool SoundOn(const df::Ref<GlobalVars>& gv) { return !gv || !gv->gameData || gv->gameData->soundOn; }
}  // namespace

void PlayerVoice::Awake() {
  globalVars = df::TheWorld().FindObjectOfType<GlobalVars>(true);
  _source = CreatePooledSource(transform());
}

void PlayerVoice::Update() {
  if (_source && _source->isPlaying() && !SoundOn(globalVars)) _source->Stop();
}

void PlayerVoice::Speech(int id) {
  if (!_source || !SoundOn(globalVars) || _source->isPlaying()) return;
  if (_player && _player->_death) return;
  for (auto& entry : AudioList) {
    if (entry.id != id) continue;
    if (entry.clip.empty()) return;
    const int variant = entry.PickVariant();
    _source->volume = sfxVolume * entry.volume;
    _source->loop = entry.loop;
    _source->clip = entry.clip[static_cast<size_t>(variant)];
    _source->Play();
    return;
  }
}

void PlayerVoice::StopTalking() {
  if (_source) _source->Stop();
}
