// Writes the game's icon as PNGs, one per size, for the desktop's icon theme.
//   dayfall_icon OUTDIR SIZE...   → OUTDIR/<size>x<size>/apps/dayfall.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb_image_write.h>

#include "app/AppIcon.h"

// Exit codes: 2 for bad arguments, 1 when a PNG cannot be written, 0 once the loop has run through
// the sizes given.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dayfall_icon OUTDIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Sizes are handled one at a time, so PNGs for earlier sizes are already on disk when a later
  // one is refused.
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    // *end catches trailing text such as "64px". An empty argument parses as 0 and falls to the
    // lower bound.
    if (!end || *end || size < 16 || size > 1024) {
      std::fprintf(stderr, "dayfall_icon: size %s is not a number from 16 to 1024\n", argv[i]);
      return 2;
    }
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "dayfall.png";
    const auto pixels = DrawAppIcon(static_cast<int>(size));
    // The last argument is the row stride: 4 bytes a pixel, so 256 for size 64.
    if (ec || !stbi_write_png(file.string().c_str(), static_cast<int>(size), static_cast<int>(size), 4,
                              pixels.data(), static_cast<int>(size) * 4)) {
      std::fprintf(stderr, "dayfall_icon: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
