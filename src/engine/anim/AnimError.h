#pragma once
// A content error in animation data: one line naming the file, the object path inside it
// and what is wrong, so a bad clip or controller is found without a debugger.
#include <string>

namespace df {

struct AnimError {
  std::string file;
  std::string path;     // e.g. "layers[0].states[2].transitions[1].to"
  std::string message;

  std::string Describe() const {
    std::string s = file;
    if (!path.empty()) s += ": " + path;
    return s + ": " + message;
  }
};

}  // namespace df
