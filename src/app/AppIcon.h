#pragma once
// The game's icon, drawn in code at any size so the desktop icons and the window icon
// come from one picture and nothing binary is committed.
#include <cstdint>
#include <vector>

// RGBA, rows top to bottom, size × size pixels.
std::vector<std::uint8_t> DrawAppIcon(int size);
