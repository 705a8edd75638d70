/*
 * Converts between keys and their names through one table indexed by the Key value.
 */
#include "engine/input/Key.h"

#include <array>

namespace df {
namespace {

// Entries must follow the order of the Key enum: Key::A is 1, so kNames[1] is "A". A missing entry
// would still compile and shift the names after it.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "Escape", "Return", "Space", "Tab", "Backspace",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

}  // namespace

Key KeyFromName(std::string_view name) {
  for (int i = 1; i < kKeyCount; ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

std::string_view KeyName(Key key) {
  int i = static_cast<int>(key);
  // Key::Count and larger values read as "None" instead of indexing past the table.
  return (i >= 0 && i < kKeyCount) ? kNames[i] : kNames[0];
}

}  // namespace df
