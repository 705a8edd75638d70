/*
 * Owns the one backend of the process and a generation number that changes with it. Open picks
 * OpenAL or silence, and Backend makes a silent one when none is held. AudioSource stores the
 * generation beside its voices and compares it later to learn whether they still exist, so code
 * that replaces the backend must also raise the number.
 */
#include "engine/audio/AudioDevice.h"

#include <cstdlib>
#include <filesystem>

#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SilentBackend.h"

namespace df {

namespace {
std::unique_ptr<AudioBackend> gBackend;
uint64_t gGeneration = 1;

// Without a sound card or a sound server OpenAL's ALSA probe fails loudly on stderr; the
// answer is known beforehand, so skip straight to silence unless the user chose a driver.
bool DeviceLikely() {
  if (std::getenv("ALSOFT_DRIVERS")) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  if (std::getenv("PULSE_SERVER")) return true;
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"))
    if (std::filesystem::exists(std::string(rt) + "/pulse/native", ec) ||
        std::filesystem::exists(std::string(rt) + "/pipewire-0", ec))
      return true;
  return false;
}
}  // namespace

AudioBackendKind AudioDevice::Open(AudioBackendKind kind, std::string* detail) {
  // Destroys the old backend before another is opened, so the two never overlap.
  gBackend.reset();
  ++gGeneration;
  if (kind == AudioBackendKind::OpenALLoopback) {
    if (auto b = OpenALBackend::Open(OpenALBackend::Mode::Loopback, detail)) {
      gBackend = std::move(b);
      return kind;
    }
  } else if (kind == AudioBackendKind::OpenAL || kind == AudioBackendKind::Auto) {
    // Only Auto looks for signs of a device first; an explicit OpenAL request goes straight to
    // opening one.
    if (kind == AudioBackendKind::Auto && !DeviceLikely()) {
      if (detail) *detail = "no sound device found";
    } else if (auto b = OpenALBackend::Open(OpenALBackend::Mode::Device, detail)) {
      gBackend = std::move(b);
      return AudioBackendKind::OpenAL;
    }
  }
  // Reached by a Silent request, a failed open in either OpenAL mode, or Auto finding no device.
  gBackend = std::make_unique<SilentBackend>();
  return AudioBackendKind::Silent;
}

void AudioDevice::Install(std::unique_ptr<AudioBackend> backend) {
  gBackend = std::move(backend);
  ++gGeneration;
}
void AudioDevice::Close() {
  gBackend.reset();
  ++gGeneration;
}
uint64_t AudioDevice::Generation() { return gGeneration; }
bool AudioDevice::IsOpen() { return gBackend != nullptr; }

AudioBackend& AudioDevice::Backend() {
  if (!gBackend) {
    gBackend = std::make_unique<SilentBackend>();
    ++gGeneration;
  }
  return *gBackend;
}

void AudioDevice::Update(double realDt) {
  if (gBackend) gBackend->Update(realDt);
}

}  // namespace df
