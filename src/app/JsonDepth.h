#pragma once
// The JSON parser recurses once per nesting level, so text from outside (console requests,
// recording lines) is checked for depth before it is parsed: a line of a million '[' would
// otherwise run the stack out.
#include <string_view>

// True when no array or object in `text` nests deeper than `maxDepth` (strings are skipped).
inline bool JsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

constexpr int kMaxJsonDepth = 64;
