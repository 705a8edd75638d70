#pragma once
// Keyboard keys the game can test, independent of SDL so game code and tests need no
// SDL headers. Gamepad buttons can be bound to keys (see InputBindings), so the key
// names double as virtual key names.
#include <cstdint>
#include <string_view>

namespace df {

enum class Key : std::uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Escape, Return, Space, Tab, Backspace,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// "G", "Escape", "LeftArrow"...; Key::None for a name that is not a key.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace df
