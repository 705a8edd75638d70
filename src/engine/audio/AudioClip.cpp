/*
 * Builds clips from samples in memory, from a bank entry or as a sine tone, and puts off reading a
 * bank clip's samples until samples() is called. A non-empty _bankPath marks samples still in the
 * file.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/audio/SoundBankFile.h"

namespace df {

namespace {
std::atomic<uint64_t> gNextSerial{1};
}

// Frames are samples per channel: 88200 stereo samples make 44100 frames. A channel count of 0
// becomes 1 to keep the division valid, which works because _channels is declared, and so
// initialised, before _frames.
AudioClip::AudioClip(std::string name, uint32_t sampleRate, uint16_t channels, std::vector<int16_t> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels ? channels : 1),
      _frames(uint32_t(samples.size() / _channels)), _samples(std::move(samples)), _serial(gNextSerial++) {}

std::shared_ptr<AudioClip> AudioClip::FromBankFile(const std::string& path, const SoundBankEntry& entry) {
  auto clip = std::make_shared<AudioClip>(entry.name, entry.sampleRate, entry.channels, std::vector<int16_t>{});
  // The constructor counted 0 frames from the empty vector; length() needs the entry's count.
  clip->_frames = entry.frames;
  clip->_bankPath = path;
  clip->_bankOffset = entry.offset;
  return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
  if (_bankPath.empty()) return _samples;
  SoundBankEntry entry;
  entry.name = _name;
  entry.sampleRate = _sampleRate;
  entry.channels = _channels;
  entry.frames = _frames;
  entry.offset = _bankOffset;
  const SoundBankStatus st = SoundBankFile::ReadSamples(_bankPath, entry, _samples);
  if (!st) {
    std::fprintf(stderr, "dayfall: %s; the clip plays as silence\n", st.detail.c_str());
    _samples.assign(size_t(_frames) * _channels, 0);
  }
  // Cleared after a failed read too, so the file is tried once and the silence is kept.
  _bankPath.clear();
  return _samples;
}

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
