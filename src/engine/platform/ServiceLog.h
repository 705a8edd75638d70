#pragma once
// Where the platform services write their few lines (a failed analytics write, a reminder
// that came due while the game was closed): the engine's leveled log unless the owner passes
// another sink; tests capture the lines through it.
#include <functional>
#include <string_view>

#include "engine/core/Log.h"

namespace df {

using ServiceLog = std::function<void(LogLevel level, std::string_view line)>;

}  // namespace df
