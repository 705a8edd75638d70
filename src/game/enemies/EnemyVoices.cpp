#include "game/enemies/EnemyVoices.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/SourceFactory.h"
#include "game/core/GlobalVars.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(EnemyVoices)

namespace {
bool SoundOn(const df::Ref<GlobalVars>& gv) { return !gv || !gv->gameData || gv->gameData->soundOn; }
}  // namespace

void EnemyVoices::Awake() {
  globalVars = df::TheWorld().FindObjectOfType<GlobalVars>(true);
  _source = CreatePooledSource(transform());
}

void EnemyVoices::Update() {
  if (_source && _source->isPlaying() && !SoundOn(globalVars)) _source->Stop();
}

void EnemyVoices::Speech(int id, float valueMult) {
  if (!_source || !SoundOn(globalVars)) return;
  if (_source->isPlaying()) {
    // Once the fight is over nobody talks over a line still playing.
    PlayerController* player = df::TheWorld().FindObjectOfType<PlayerController>();
    if (!player || player->_enemies.empty()) return;
  }
  for (auto& entry : AudioList) {
    if (entry.id != id) continue;
    if (entry.clip.empty()) return;
    const int variant = entry.PickVariant();
    _source->volume = sfxVolume * entry.volume * valueMult;
    _source->loop = entry.loop;
    _source->pitch = (globalVars && globalVars->slowMotionEffect) ? 0.5f : 1.0f;
    _source->PlayOneShot(entry.clip[static_cast<size_t>(variant)]);
    return;
  }
}

void EnemyVoices::StopTalking() {
  if (_source) _source->Stop();
}
