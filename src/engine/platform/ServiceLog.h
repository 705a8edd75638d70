#pragma once
// Where the platform services write their few lines (a failed analytics write, a reminder
// that came due while the game was closed). One function, so the destination is easy to
// switch; tests capture the lines.
#include <functional>
#include <string_view>

namespace df {

using ServiceLog = std::function<void(std::string_view line)>;

// "dayfall: <line>" on standard error.
void LogToStderr(std::string_view line);

}  // namespace df
