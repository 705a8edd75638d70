#pragma once
// A level asked for on the command line (--level N): the first menu entry goes straight on
// to it through the weapons scene, as the first two levels do.
struct LevelLaunch {
  int level = 0;  // 0: none asked for
};
