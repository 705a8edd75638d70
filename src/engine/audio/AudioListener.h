#pragma once
// Where the game is heard from, and the master volume of everything heard.
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

namespace df {

class AudioListener : public Component {
  DF_COMPONENT(AudioListener)
public:
  template <class V> void Fields(V&) {}

  // Master volume 0..1, process-wide like the device itself.
  static float volume();
  static void SetVolume(float v);
  // The enabled listener the game is heard from (the last one enabled), or nullptr.
  static AudioListener* active();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace df
