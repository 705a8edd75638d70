#pragma once
// OpenAL Soft output. Two ways to open it: the default playback device (the game with
// sound), or a loopback device that mixes only when asked (tests and measurements: time
// advances exactly as far as it is rendered, so results are deterministic).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace df {

class OpenALBackend final : public AudioBackend {
public:
  enum class Mode { Device, Loopback };
  static constexpr int kLoopbackRate = 44100;

  // nullptr with the reason in detail when the device cannot be opened.
  static std::unique_ptr<OpenALBackend> Open(Mode mode, std::string* detail);
  ~OpenALBackend() override;

  const char* Name() const override { return _mode == Mode::Loopback ? "openal-loopback" : "openal"; }
  bool Deterministic() const override { return _mode == Mode::Loopback; }
  const std::string& deviceName() const { return _deviceName; }

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId v) override;
  void SetClip(VoiceId v, const AudioClipPtr& clip) override;
  void SetGain(VoiceId v, float gain) override;
  void SetPitch(VoiceId v, float pitch) override;
  void SetLooping(VoiceId v, bool loop) override;
  void SetPosition(VoiceId v, bool spatial, const glm::vec3& position) override;
  void Play(VoiceId v) override;
  void Stop(VoiceId v) override;
  bool IsPlaying(VoiceId v) const override;
  float PlaybackTime(VoiceId v) const override;
  void SetListenerGain(float gain) override;
  void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
  // Loopback: mixes (and discards) as many frames as the time covers; device: nothing.
  void Update(double realDt) override;

  // Loopback only: mix frames of interleaved stereo int16 into out (2 * frames values).
  void Render(int16_t* out, int frames);
  int voiceCount() const { return int(_voices.size()); }

private:
  OpenALBackend() = default;
  unsigned Buffer(const AudioClipPtr& clip);

  Mode _mode = Mode::Device;
  ALCdevice_struct* _device = nullptr;
  ALCcontext_struct* _context = nullptr;
  std::string _deviceName;
  void* _render = nullptr;  // alcRenderSamplesSOFT
  double _pendingFrames = 0;
  std::vector<int16_t> _scratch;
  std::unordered_map<uint64_t, unsigned> _buffers;            // clip serial -> AL buffer
  std::unordered_map<VoiceId, AudioClipPtr> _voices;           // AL source -> clip it holds
};

}  // namespace df
