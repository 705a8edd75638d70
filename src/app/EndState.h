#pragma once
// What a replay must reproduce: the save record and where every character stands. Two runs
// that end alike print the same hash; the text behind it names each part for a diff.
#include <cstdint>
#include <string>

namespace df {
class Engine;
}

struct EndState {
  std::uint64_t hash = 0;
  int characters = 0;
  std::string text;  // the save record, then one line per character: type, path, position
  std::string HashText() const;  // 16 lower-case hexadecimal digits
};

EndState CaptureEndState(df::Engine& engine);
// The save record in memory as JSON text, or "null" before one is loaded.
std::string CurrentSaveRecordText(df::Engine& engine);
