#pragma once
#include <string>

namespace df {

// A fresh id for a run of a service: 16 lower-case hexadecimal digits from the system's
// entropy (not the game's seeded generator, which repeats from run to run).
std::string NewSessionId();

}  // namespace df
