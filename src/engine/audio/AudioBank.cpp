#include "engine/audio/AudioBank.h"

#include <cstdlib>

namespace df {

namespace {
SoundBankStatus gSharedStatus;
std::string gDefaultPath;
}

SoundBankStatus AudioBank::Load(const std::string& path) {
  std::vector<SoundBankClip> clips;
  SoundBankStatus st = SoundBankFile::Read(path, clips);
  if (!st) return st;
  _path = path;
  for (auto& c : clips) Add(AudioClip::FromBank(std::move(c)));
  return st;
}

void AudioBank::Add(std::shared_ptr<AudioClip> clip) {
  std::string name = clip->name();
  _clips[name] = std::move(clip);
}

AudioClipPtr AudioBank::Find(const std::string& name) const {
  auto it = _clips.find(name);
  return it == _clips.end() ? nullptr : it->second;
}

void AudioBank::SetDefaultPath(std::string path) { gDefaultPath = std::move(path); }

std::string AudioBank::DefaultPath() {
  if (const char* p = std::getenv("DAYFALL_SOUNDBANK")) return p;
  if (!gDefaultPath.empty()) return gDefaultPath;
#ifdef DAYFALL_DEFAULT_SOUNDBANK
  return DAYFALL_DEFAULT_SOUNDBANK;
#else
  return "data/audio/bank.dfsb";
#endif
}

AudioBank& AudioBank::Shared() {
  static AudioBank bank;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    gSharedStatus = bank.Load(DefaultPath());
  }
  return bank;
}

const SoundBankStatus& AudioBank::SharedStatus() {
  Shared();
  return gSharedStatus;
}

}  // namespace df
