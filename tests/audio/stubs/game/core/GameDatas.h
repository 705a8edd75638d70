#pragma once
// Stand-in (tests only): the save record fields the audio code reads.
struct GameDatas {
  int coinCount = 0;
  bool soundOn = true;
  bool haptic = true;
  float speedProgress = 0;
  float staminaProgress = 0;
  float accuracyProgress = 0;
  float armorProgress = 0;
};
