/*
 * Converts colours to and from Json: reading takes a hex string or an array of three or four
 * numbers, and writing gives an array of four.
 */
#include "engine/core/FieldsJson.h"

namespace df {

void FieldTraits<Color>::Read(Color& f, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto hex = [&](size_t i) {
      const std::string byte = s.substr(i, 2);
      char* end = nullptr;
      const long v = std::strtol(byte.c_str(), &end, 16);
      if (!end || *end != '\0') ctx.Fail("bad colour \"" + s + "\"");
      // Hex bytes are scaled to 0..1, so "80" gives 128 / 255, about 0.502; array numbers are not
      // divided.
      return static_cast<float>(v) / 255.0f;
    };
    if (s.size() != 7 && s.size() != 9) ctx.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    if (s[0] != '#') ctx.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    f = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail("expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
  // Alpha stays 1 when the array has three numbers.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail("expected numbers in the colour");
    c[i] = ReadFiniteFloat(j[i], ctx);
  }
  f = Color{c[0], c[1], c[2], c[3]};
}

void FieldTraits<Color>::Write(const Color& f, Json& out) { out = Json::array({f.r, f.g, f.b, f.a}); }

}  // namespace df
