#pragma once
// Watches one level for fights that stop going anywhere: the longest stretch of game time in
// which a stage target lives and neither the player nor any target loses health.
#include <string>

#include "app/BotView.h"

struct QuietWatch {
  float longest = 0.0f;  // game seconds of the longest quiet stretch so far
  int stage = 0;         // where it was (0-based stage, the player's position at its end)
  df::Vec3 where{0.0f};

  void Reset() { *this = QuietWatch{}; }
  void Look(const BotView& view);

 private:
  float _foeHealth = -1.0f;
  float _playerHealth = -1.0f;
  int _foes = -1;
  int _stage = -1;
  float _quietSince = 0.0f;
};
