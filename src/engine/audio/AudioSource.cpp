/*
 * Plays a main clip and overlapping one-shots through voices of the audio backend. Play and
 * PlayOneShot make sure of a voice, call Sync to push volume, pitch and position, then start it;
 * SyncAll repeats that push for the registered sources. Voice ids mean nothing to a backend other
 * than the one that made them, so Live compares generations and EnsureVoice drops stale ids.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace df {

DF_COMPONENT_IMPL(AudioSource)

namespace {
// Live sources for the audio phase; holes are filled by the last entry.
std::vector<AudioSource*>& Registry() {
  static std::vector<AudioSource*> r;
  return r;
}
}  // namespace

AudioSource::~AudioSource() { ReleaseVoices(); }

void AudioSource::Awake() {
  _registry = int(Registry().size());
  Registry().push_back(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoices(); }

// Runs from both OnDestroy and the destructor, so it resets what it releases and a second call
// finds nothing to do.
void AudioSource::ReleaseVoices() {
  if (_registry >= 0) {
    auto& r = Registry();
    r[size_t(_registry)] = r.back();
    // The moved entry must learn its new index: with three sources, removing index 0 puts the one
    // from index 2 there. If this source is itself the last, it is assigned to itself, which is
    // why -1 is set afterwards.
    r[size_t(_registry)]->_registry = _registry;
    r.pop_back();
    _registry = -1;
  }
  // A backend replaced since (tests reopen the device) took its voices with it.
  if (Live()) {
    if (_voice) _backend->DestroyVoice(_voice);
    for (VoiceId s : _shots)
      if (s) _backend->DestroyVoice(s);
  }
  _voice = 0;
  _shots.fill(0);
  _backend = nullptr;
  _voiceClip = nullptr;
}

AudioBackend* AudioSource::Live() const {
  return (_backend && AudioDevice::IsOpen() && AudioDevice::Generation() == _generation) ? _backend : nullptr;
}

void AudioSource::EnsureVoice(bool main) {
  // Comes before the Live test because Backend may open a silent backend and raise the generation.
  AudioBackend& b = AudioDevice::Backend();
  if (!Live()) {
    _voice = 0;
    _shots.fill(0);
    _voiceClip = nullptr;
    _backend = &b;
    _generation = AudioDevice::Generation();
  }
  if (main && !_voice) _voice = b.CreateVoice();
}

void AudioSource::Sync() {
  if (!Live()) return;
  float gain = mute ? 0.0f : std::max(volume, 0.0f);
  glm::vec3 pos = spatial ? glm::vec3(transform().position()) : glm::vec3(0.0f);
  if (_voice) {
    // Setting a clip stops the voice, so doing it on every Sync would cut off playback.
    if (_voiceClip != clip) {
      _backend->SetClip(_voice, clip);
      _voiceClip = clip;
    }
    _backend->SetGain(_voice, gain);
    _backend->SetPitch(_voice, pitch);
    _backend->SetLooping(_voice, loop);
    _backend->SetPosition(_voice, spatial, pos);
  }
  for (int i = 0; i < kOneShots; ++i) {
    if (!_shots[size_t(i)]) continue;
    _backend->SetGain(_shots[size_t(i)], gain * _shotScale[size_t(i)]);
    _backend->SetPitch(_shots[size_t(i)], pitch);
    _backend->SetPosition(_shots[size_t(i)], spatial, pos);
  }
}

void AudioSource::Play() {
  if (!clip) return;
  EnsureVoice(true);
  if (!_voice) return;
  Sync();
  _backend->Play(_voice);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) return;
  EnsureVoice(false);
  // Take a free one-shot voice, else the oldest.
  int slot = -1;
  for (int i = 0; i < kOneShots && slot < 0; ++i)
    if (!_shots[size_t(i)] || !_backend->IsPlaying(_shots[size_t(i)])) slot = i;
  if (slot < 0) slot = _nextShot;
  // Steps past the slot just taken, wrapping to 0 after the last, so shots replace each other in
  // turn while all voices are busy.
  _nextShot = (slot + 1) % kOneShots;
  VoiceId& v = _shots[size_t(slot)];
  if (!v) v = _backend->CreateVoice();
  if (!v) return;
  // Stored before Sync, which multiplies it into the gain of this voice.
  _shotScale[size_t(slot)] = std::max(volumeScale, 0.0f);
  _backend->SetClip(v, oneShot);
  _backend->SetLooping(v, false);
  Sync();
  _backend->Play(v);
}

void AudioSource::Stop() {
  if (!Live()) return;
  if (_voice) _backend->Stop(_voice);
  for (VoiceId s : _shots)
    if (s) _backend->Stop(s);
}

bool AudioSource::isPlaying() const {
  if (!Live()) return false;
  if (_voice && _backend->IsPlaying(_voice)) return true;
  for (VoiceId s : _shots)
    if (s && _backend->IsPlaying(s)) return true;
  return false;
}

float AudioSource::time() const {
  if (!Live() || !_voice) return 0.0f;
  return _backend->PlaybackTime(_voice);
}

void AudioSource::SyncAll() {
  for (AudioSource* s : Registry()) s->Sync();
}

}  // namespace df
