#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"

namespace df {

DF_COMPONENT_IMPL(AudioListener)

namespace {
float gMasterVolume = 1.0f;
// A handle, not a pointer: an engine torn down without callbacks must not leave it dangling.
Ref<AudioListener> gActive;
}  // namespace

AudioListener* AudioListener::active() { return gActive.Get(); }
void AudioListener::OnEnable() { gActive = Ref<AudioListener>(this); }
void AudioListener::OnDisable() {
  if (gActive.Get() == this) gActive.Reset();
}

float AudioListener::volume() { return gMasterVolume; }

void AudioListener::SetVolume(float v) {
  gMasterVolume = std::clamp(v, 0.0f, 1.0f);
  AudioDevice::Backend().SetListenerGain(gMasterVolume);
}

}  // namespace df
