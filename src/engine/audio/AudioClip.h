#pragma once
// One playable sound: mono or stereo 16-bit PCM. Clips are immutable once made and are
// shared by every source that plays them; backends upload them lazily on first use. A clip
// from the sound bank reads its samples from the bank file the first time they are asked
// for: timing needs only the length, so a silent run never holds them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace df {

struct SoundBankClip;
struct SoundBankEntry;

class AudioClip {
public:
  AudioClip(std::string name, uint32_t sampleRate, uint16_t channels, std::vector<int16_t> samples);

  const std::string& name() const { return _name; }
  uint32_t sampleRate() const { return _sampleRate; }
  uint16_t channels() const { return _channels; }
  // Silence of the clip's length when a bank file can no longer be read (said once on stderr).
  const std::vector<int16_t>& samples() const;
  bool samplesLoaded() const { return _bankPath.empty(); }
  uint32_t frames() const { return _frames; }
  // Seconds at pitch 1.
  float length() const { return _sampleRate ? float(frames()) / float(_sampleRate) : 0.0f; }
  // Process-unique serial; backends key their uploaded buffers on it, never on the address.
  uint64_t serial() const { return _serial; }

  static std::shared_ptr<AudioClip> FromBank(SoundBankClip&& clip);
  static std::shared_ptr<AudioClip> FromBankFile(const std::string& path, const SoundBankEntry& entry);
  // Test and tool helper: a tone of the given length, so timing tests know the exact length.
  static std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float hz = 440.0f,
                                         uint32_t sampleRate = 44100, float amplitude = 0.5f);

private:
  std::string _name;
  uint32_t _sampleRate;
  uint16_t _channels;
  uint32_t _frames;
  mutable std::vector<int16_t> _samples;
  // Set while the samples are still in the bank file.
  mutable std::string _bankPath;
  uint64_t _bankOffset = 0;
  uint64_t _serial;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace df
