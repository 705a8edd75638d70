#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"

namespace df {

DF_COMPONENT_IMPL(AudioListener)

namespace {
float gMasterVolume = 1.0f;
AudioListener* gActive = nullptr;
}  // namespace

AudioListener* AudioListener::active() { return gActive; }
void AudioListener::OnEnable() { gActive = this; }
void AudioListener::OnDisable() {
  if (gActive == this) gActive = nullptr;
}

float AudioListener::volume() { return gMasterVolume; }

void AudioListener::SetVolume(float v) {
  gMasterVolume = std::clamp(v, 0.0f, 1.0f);
  AudioDevice::Backend().SetListenerGain(gMasterVolume);
}

}  // namespace df
