#pragma once
// Clips of the generated sound bank by name ("sfx/Footstep/2", "music/Stage1"). Loading
// reads the index; each clip reads its samples from the file when first played.
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBankFile.h"

namespace df {

class AudioBank {
public:
  SoundBankStatus Load(const std::string& path);
  void Add(std::shared_ptr<AudioClip> clip);
  AudioClipPtr Find(const std::string& name) const;  // nullptr when absent
  size_t size() const { return _clips.size(); }
  const std::string& path() const { return _path; }

  // Where the build put the bank; DAYFALL_SOUNDBANK in the environment overrides it.
  static std::string DefaultPath();
  // An installed game keeps its bank beside its content; the app says where before first use.
  static void SetDefaultPath(std::string path);
  // The process-wide bank, loaded from DefaultPath on first use (empty if that fails).
  static AudioBank& Shared();
  static const SoundBankStatus& SharedStatus();

private:
  std::unordered_map<std::string, AudioClipPtr> _clips;
  std::string _path;
};

}  // namespace df
