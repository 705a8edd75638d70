/*
 * Plays voices through OpenAL, with the AL source name itself as the VoiceId. Open builds the
 * device and context, CreateVoice makes a source, SetClip uploads the samples on first use and
 * binds them, and Play starts it. Buffers are cached by clip serial until the destructor runs, so
 * voices that share a clip share one upload. Calls with an id that is not in _voices do nothing,
 * or return false or zero. In loopback mode Update turns elapsed time into rendered frames; in
 * device mode it returns at once.
 */
#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

namespace df {

namespace {
// Gives OpenAL a positive pitch: 0 or less becomes 0.0001, so the voice all but stands still, and
// 20 becomes 16.
float ClampPitch(float p) { return std::clamp(p, 0.0001f, 16.0f); }
}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(Mode mode, std::string* detail) {
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  b->_mode = mode;
  // Leaving through here also destroys b, whose destructor closes whatever was opened so far and
  // copes with a null device or context.
  auto fail = [&](const std::string& why) {
    if (detail) *detail = why;
    return std::unique_ptr<OpenALBackend>();
  };
  if (mode == Mode::Loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("ALC_SOFT_loopback missing");
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    b->_render = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !b->_render) return fail("loopback entry points missing");
    b->_device = openLoop(nullptr);
    if (!b->_device) return fail("cannot open the loopback device");
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                      ALC_FREQUENCY, kLoopbackRate, ALC_MONO_SOURCES, 128, ALC_STEREO_SOURCES, 16, 0};
    b->_context = alcCreateContext(b->_device, attrs);
    b->_deviceName = "loopback";
  } else {
    b->_device = alcOpenDevice(nullptr);
    if (!b->_device) return fail("no audio output device");
    const ALCchar* name = alcGetString(b->_device, ALC_DEVICE_SPECIFIER);
    b->_deviceName = name ? name : "";
    ALCint attrs[] = {ALC_MONO_SOURCES, 128, ALC_STEREO_SOURCES, 16, 0};
    b->_context = alcCreateContext(b->_device, attrs);
  }
  if (!b->_context) return fail("cannot create an OpenAL context on " + b->_deviceName);
  alcMakeContextCurrent(b->_context);
  // The game scales effect volumes by its own distance steps; positioned sources fade gently.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return b;
}

OpenALBackend::~OpenALBackend() {
  if (_context) {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // holds. The context is then made non-current before it is destroyed, and the device closes
    // last.
    alcMakeContextCurrent(_context);
    for (auto& [src, clip] : _voices) {
      ALuint s = src;
      alSourceStop(s);
      alDeleteSources(1, &s);
    }
    for (auto& [serial, buf] : _buffers) {
      ALuint bb = buf;
      alDeleteBuffers(1, &bb);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
  }
  if (_device) alcCloseDevice(_device);
}

// The clip must not be null. A failed upload returns 0 and is not cached, so the next SetClip
// tries again; 0 is AL's null buffer, so the source then holds no sound.
unsigned OpenALBackend::Buffer(const AudioClipPtr& clip) {
  auto it = _buffers.find(clip->serial());
  if (it != _buffers.end()) return it->second;
  alGetError();  // clear, so the check below reports this upload only
  ALuint buf = 0;
  alGenBuffers(1, &buf);
  alBufferData(buf, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples().data(),
               ALsizei(clip->samples().size() * sizeof(int16_t)), ALsizei(clip->sampleRate()));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buf);
    return 0;
  }
  _buffers.emplace(clip->serial(), buf);
  return buf;
}

VoiceId OpenALBackend::CreateVoice() {
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR || s == 0) return 0;
  // A new voice sits at the listener until SetPosition makes it spatial.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  // Gain stays full up to 6 units and then falls: with AL's default rolloff of 1, 12 units gives 6
  // / (6 + 6), or half.
  alSourcef(s, AL_REFERENCE_DISTANCE, 6.0f);
  _voices.emplace(VoiceId(s), nullptr);
  return VoiceId(s);
}

void OpenALBackend::DestroyVoice(VoiceId v) {
  auto it = _voices.find(v);
  if (it == _voices.end()) return;
  ALuint s = v;
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  alDeleteSources(1, &s);
  _voices.erase(it);
}

void OpenALBackend::SetClip(VoiceId v, const AudioClipPtr& clip) {
  auto it = _voices.find(v);
  if (it == _voices.end()) return;
  // Stopped first, because OpenAL does not let a playing source change its buffer.
  alSourceStop(v);
  alSourcei(v, AL_BUFFER, clip ? ALint(Buffer(clip)) : 0);
  it->second = clip;
}
void OpenALBackend::SetGain(VoiceId v, float gain) {
  if (_voices.count(v)) alSourcef(v, AL_GAIN, std::max(gain, 0.0f));
}
void OpenALBackend::SetPitch(VoiceId v, float pitch) {
  if (_voices.count(v)) alSourcef(v, AL_PITCH, ClampPitch(pitch));
}
void OpenALBackend::SetLooping(VoiceId v, bool loop) {
  if (_voices.count(v)) alSourcei(v, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}
void OpenALBackend::SetPosition(VoiceId v, bool spatial, const glm::vec3& p) {
  if (!_voices.count(v)) return;
  alSourcei(v, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  // OpenAL is right-handed; the game's +Z forward becomes -Z.
  if (spatial)
    alSource3f(v, AL_POSITION, p.x, p.y, -p.z);
  else
    alSource3f(v, AL_POSITION, 0, 0, 0);
}
void OpenALBackend::Play(VoiceId v) {
  auto it = _voices.find(v);
  if (it == _voices.end() || !it->second) return;
  alSourcePlay(v);  // restarts a playing source from the start
}
void OpenALBackend::Stop(VoiceId v) {
  if (_voices.count(v)) alSourceStop(v);
}
bool OpenALBackend::IsPlaying(VoiceId v) const {
  if (!_voices.count(v)) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}
float OpenALBackend::PlaybackTime(VoiceId v) const {
  if (!_voices.count(v)) return 0;
  ALfloat t = 0;
  alGetSourcef(v, AL_SEC_OFFSET, &t);
  return t;
}
void OpenALBackend::SetListenerGain(float gain) { alListenerf(AL_GAIN, std::max(gain, 0.0f)); }
void OpenALBackend::SetListener(const glm::vec3& p, const glm::vec3& f, const glm::vec3& u) {
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  // AL takes forward and then up in one array, with z flipped as it is for positions.
  ALfloat ori[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  alListenerfv(AL_ORIENTATION, ori);
}

void OpenALBackend::Render(int16_t* out, int frames) {
  if (_mode != Mode::Loopback || frames <= 0) return;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_render)(_device, out, frames);
}

void OpenALBackend::Update(double realDt) {
  if (_mode != Mode::Loopback || realDt <= 0) return;
  // The fraction of a frame carries over, so short steps lose no time: 0.0167 s is 736.47 frames,
  // of which 736 are mixed now and 0.47 waits for the next call.
  _pendingFrames += realDt * kLoopbackRate;
  int frames = int(_pendingFrames);
  _pendingFrames -= frames;
  while (frames > 0) {
    // Blocks of at most 4096 frames keep the scratch buffer small however long the step is: 10000
    // frames go as 4096, 4096 and 1808.
    int n = std::min(frames, 4096);
    _scratch.resize(size_t(n) * 2);
    Render(_scratch.data(), n);
    frames -= n;
  }
}

}  // namespace df
