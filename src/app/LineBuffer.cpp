/*
 * Cuts incoming bytes at newlines into a queue that Next empties in order, carrying an unfinished
 * line over from one Append to the next.
 */
#include "app/LineBuffer.h"

#include <cstring>

void LineBuffer::Append(const char* data, size_t size) {
  while (size > 0) {
    const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
    const size_t chunk = newline ? static_cast<size_t>(newline - data) : size;
    if (!_discarding) {
      // Checked before copying, so `_partial` cannot outgrow `_max`. A '\r' counts here: with a
      // bound of 4, "abcd\r\n" is too long.
      if (_partial.size() + chunk > _max) {
        _ready.push_back({{}, true});
        _partial.clear();
        _discarding = true;
      } else {
        _partial.append(data, chunk);
      }
    }
    if (!newline) return;
    if (!_discarding) {
      if (!_partial.empty() && _partial.back() == '\r') _partial.pop_back();
      _ready.push_back({std::move(_partial), false});
    }
    // Also needed after the move above, which leaves the string's content unspecified.
    _partial.clear();
    _discarding = false;
    data = newline + 1;
    size -= chunk + 1;
  }
}

bool LineBuffer::Next(std::string& line, bool& tooLong) {
  if (_ready.empty()) return false;
  line = std::move(_ready.front().text);
  tooLong = _ready.front().tooLong;
  _ready.pop_front();
  return true;
}
