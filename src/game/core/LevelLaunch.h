#pragma once
// A level asked for on the command line (--level N): the first menu entry goes straight on
// to it through the weapons scene, as the first two levels do.
struct LevelLaunch {
  int level = 0;  // 0: none asked for
  // Set when the menu forwards such a level: the weapons scene then takes its default card
  // instead of waiting for a pick.
  bool takeDefaultWeapon = false;
};
