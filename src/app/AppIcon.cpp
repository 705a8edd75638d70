#include "app/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Over-blend of straight-alpha colours.
Rgba Over(Rgba top, Rgba under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Skyline heights across the icon, as fractions of its height from the bottom.
float SkylineHeight(float x) {
  static const float kRoofs[] = {0.22f, 0.31f, 0.26f, 0.38f, 0.34f, 0.24f, 0.29f, 0.42f, 0.32f, 0.23f, 0.28f, 0.25f};
  const int n = static_cast<int>(sizeof(kRoofs) / sizeof(kRoofs[0]));
  const int i = std::clamp(static_cast<int>(x * n), 0, n - 1);
  return kRoofs[i];
}

// One sample of the picture at (x, y) in 0..1, y down.
Rgba Sample(float x, float y) {
  // Rounded square: the shape desktops expect of an application icon.
  const float r = 0.18f;
  const float qx = std::max(std::abs(x - 0.5f) - (0.5f - r), 0.0f);
  const float qy = std::max(std::abs(y - 0.5f) - (0.5f - r), 0.0f);
  if (std::sqrt(qx * qx + qy * qy) > r) return {0, 0, 0, 0};

  // Dusk sky: night blue above, burning orange at the horizon.
  const Rgba night{0.07f, 0.09f, 0.20f, 1}, dusk{0.93f, 0.42f, 0.16f, 1};
  Rgba c = Mix(night, dusk, std::pow(std::clamp(y, 0.0f, 1.0f), 1.6f));

  // The falling sun behind the city.
  const float sx = x - 0.5f, sy = y - 0.50f;
  const float sd = std::sqrt(sx * sx + sy * sy);
  if (sd < 0.27f) c = Over({1.0f, 0.80f, 0.32f, 1}, c);
  else if (sd < 0.34f) c = Over({1.0f, 0.70f, 0.30f, (0.34f - sd) / 0.07f * 0.5f}, c);

  // A sight ring over the sun: the game aims for the player.
  if (std::abs(sd - 0.20f) < 0.018f) c = Over({0.98f, 0.96f, 0.92f, 0.95f}, c);
  const bool onCross = (std::abs(sx) < 0.012f && std::abs(sy) > 0.08f && std::abs(sy) < 0.25f) ||
                       (std::abs(sy) < 0.012f && std::abs(sx) > 0.08f && std::abs(sx) < 0.25f);
  if (onCross) c = Over({0.98f, 0.96f, 0.92f, 0.95f}, c);

  // Skyline in silhouette, with a few lit windows.
  const float roof = 1.0f - SkylineHeight(x);
  if (y > roof) {
    c = {0.05f, 0.05f, 0.09f, 1};
    const float wx = std::fmod(x * 26.0f, 1.0f), wy = std::fmod(y * 30.0f, 1.0f);
    unsigned cell = static_cast<unsigned>(x * 26.0f) * 73856093u ^ static_cast<unsigned>(y * 30.0f) * 19349663u;
    cell = (cell ^ (cell >> 13)) * 0x5bd1e995u;
    if (wx > 0.3f && wx < 0.7f && wy > 0.3f && wy < 0.7f && y > roof + 0.04f && (cell >> 7) % 4 == 0)
      c = {0.98f, 0.78f, 0.36f, 1};
  }
  return c;
}

}  // namespace

std::vector<std::uint8_t> DrawAppIcon(int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(size, 0)) * std::max(size, 0) * 4);
  const int ss = 4;  // 4×4 supersampling keeps small sizes clean
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const Rgba s = Sample((px + (sx + 0.5f) / ss) / size, (py + (sy + 0.5f) / ss) / size);
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      std::uint8_t* p = &out[(static_cast<std::size_t>(py) * size + px) * 4];
      const float n = static_cast<float>(ss * ss);
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      p[0] = a > 0 ? byte(r / a) : 0;
      p[1] = a > 0 ? byte(g / a) : 0;
      p[2] = a > 0 ? byte(b / a) : 0;
      p[3] = byte(a / n);
    }
  }
  return out;
}
