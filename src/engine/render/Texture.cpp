/*
 * Keeps RGBA8 pixels in memory and tells its users about edits through a revision counter.
 * Resizing, filling and loading raise the counter themselves, while single-pixel writes do not, so
 * a run of SetPixel calls has to end with Apply. The procedural makers follow that order: size the
 * image, write its texels, then publish once.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <stb_image.h>

namespace df {

namespace {
// Atomic, so textures constructed on different threads still get distinct ids; the first one is 1.
std::uint64_t NextTextureId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
// Adding 0.5 before truncating rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture() : _id(NextTextureId()) {}
Texture::Texture(int w, int h, std::string n) : name(std::move(n)), _id(NextTextureId()) { Resize(w, h); }

void Texture::Resize(int w, int h) {
  _width = std::max(0, w);
  _height = std::max(0, h);
  // Old content is dropped, not rescaled: the new image is opaque white.
  _pixels.assign(std::size_t(_width) * _height * 4, 255);
  ++_revision;
}

void Texture::SetPixel(int x, int y, const glm::vec4& c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  std::uint8_t* p = &_pixels[(std::size_t(y) * _width + x) * 4];
  p[0] = ToByte(c.x);
  p[1] = ToByte(c.y);
  p[2] = ToByte(c.z);
  p[3] = ToByte(c.w);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return glm::vec4(0.0f);
  const std::uint8_t* p = &_pixels[(std::size_t(y) * _width + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::Fill(const glm::vec4& c) {
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) SetPixel(x, y, c);
  ++_revision;
}

TextureLoadResult Texture::LoadFromFile(const std::string& path) {
  int w = 0, h = 0, comp = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    // A failed read returns before any member changes, so the texture keeps its previous image.
    return {false, path + ": cannot read image (" + (why ? why : "unknown reason") + ")"};
  }
  _width = w;
  _height = h;
  _pixels.assign(data, data + std::size_t(w) * h * 4);
  stbi_image_free(data);
  if (name.empty()) name = path;
  ++_revision;
  return {true, {}};
}

// Halves the longer side down to 1: 5x3 goes 5, 2, 1 and gives 3 levels.
int Texture::MipCountFor(int w, int h) {
  int m = std::max(w, h), levels = 1;
  while (m > 1) {
    m >>= 1;
    ++levels;
  }
  return levels;
}

int Texture::MipCount() const { return MipCountFor(_width, _height); }

glm::ivec2 Texture::SizeAtMipLimit(int w, int h, int mipLimit) {
  // The clamp keeps at least the last level. For 1024x256, a limit of 2 gives 256x64.
  int skip = std::clamp(mipLimit, 0, MipCountFor(w, h) - 1);
  return {std::max(1, w >> skip), std::max(1, h >> skip)};
}

Texture Texture::Solid(const glm::vec4& color, int size) {
  Texture t(size, size, "Solid");
  t.Fill(color);
  return t;
}

Texture Texture::Checker(const glm::vec4& a, const glm::vec4& b, int size, int cells) {
  Texture t(size, size, "Checker");
  // At least one texel per cell, since size 4 with 8 cells would divide to 0.
  int cell = std::max(1, size / std::max(1, cells));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t.SetPixel(x, y, ((x / cell + y / cell) & 1) ? b : a);
  t.Apply();
  return t;
}

Texture Texture::SoftDot(int size) {
  Texture t(size, size, "SoftDot");
  t.wrap = TextureWrap::Clamp;
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance from texel centre to image centre, as a fraction of the radius; corners exceed 1
      // and end up transparent.
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      t.SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
    }
  t.Apply();
  return t;
}

}  // namespace df
