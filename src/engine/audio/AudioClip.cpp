#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "engine/audio/SoundBankFile.h"

namespace df {

namespace {
std::atomic<uint64_t> gNextSerial{1};
}

AudioClip::AudioClip(std::string name, uint32_t sampleRate, uint16_t channels, std::vector<int16_t> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels ? channels : 1),
      _samples(std::move(samples)), _serial(gNextSerial++) {}

std::shared_ptr<AudioClip> AudioClip::FromBank(SoundBankClip&& clip) {
  return std::make_shared<AudioClip>(std::move(clip.name), clip.sampleRate, clip.channels, std::move(clip.samples));
}

std::shared_ptr<AudioClip> AudioClip::Tone(const std::string& name, float seconds, float hz, uint32_t sampleRate,
                                           float amplitude) {
  size_t n = size_t(std::lround(double(seconds) * sampleRate));
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * hz * double(i) / sampleRate)));
  return std::make_shared<AudioClip>(name, sampleRate, 1, std::move(s));
}

}  // namespace df
