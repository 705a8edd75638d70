#pragma once
// The optional argument of a call by name: animation events and delayed calls carry none, an
// int, a float or a string.
#include <string>
#include <variant>

namespace df {

using CallArg = std::variant<std::monostate, int, float, std::string>;

}  // namespace df
