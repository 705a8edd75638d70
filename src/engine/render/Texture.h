#pragma once
// An RGBA8 image kept on the CPU; the renderer uploads it with a full mip chain on first
// use and again when `revision` changes.
#include <cstdint>
#include <string>
#include <vector>
#include <glm/glm.hpp>

namespace df {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

struct TextureLoadResult {
  bool ok = false;
  std::string message;  // names the file and the reason when !ok
};

class Texture {
 public:
  Texture();
  Texture(int width, int height, std::string name = {});

  std::string name;
  TextureFilter filter = TextureFilter::Trilinear;
  TextureWrap wrap = TextureWrap::Repeat;

  int width() const { return _width; }
  int height() const { return _height; }
  const std::vector<std::uint8_t>& pixels() const { return _pixels; }  // row 0 at the top
  std::uint64_t id() const { return _id; }
  std::uint64_t revision() const { return _revision; }

  void Resize(int width, int height);
  void SetPixel(int x, int y, const glm::vec4& color);
  glm::vec4 GetPixel(int x, int y) const;
  void Fill(const glm::vec4& color);
  void Apply() { ++_revision; }  // call after SetPixel edits

  // Reads a PNG (or anything stb_image knows) from disk.
  TextureLoadResult LoadFromFile(const std::string& path);

  // Mip levels of the full chain, and how many remain when the top `mipLimit` are skipped
  // (never fewer than one).
  int MipCount() const;
  static int MipCountFor(int width, int height);
  static glm::ivec2 SizeAtMipLimit(int width, int height, int mipLimit);

  // Procedural textures for primitives and tests.
  static Texture Solid(const glm::vec4& color, int size = 4);
  static Texture Checker(const glm::vec4& a, const glm::vec4& b, int size = 64, int cells = 8);
  // Soft round sprite for particles: white with alpha falling off to the rim.
  static Texture SoftDot(int size = 64);

 private:
  std::uint64_t _id;
  std::uint64_t _revision = 1;
  int _width = 0;
  int _height = 0;
  std::vector<std::uint8_t> _pixels;
};

}  // namespace df
