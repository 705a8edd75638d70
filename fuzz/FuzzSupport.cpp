/*
 * Gives the fuzz targets shipped files to read, a disposable per-process copy to overwrite, and
 * one way to report a broken invariant.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzz {

namespace fs = std::filesystem;

std::filesystem::path ShippedData() {
  if (const char* d = std::getenv("DAYFALL_DATA"); d && *d) return d;
  return DAYFALL_DEFAULT_DATA_DIR;
}

const fs::path& ScratchData() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("dayfall-fuzz-" + std::to_string(::getpid()));
    // The copy below refuses to overwrite existing files, so leftovers of an earlier process with
    // the same id must go first.
    fs::remove_all(d);
    fs::copy(ShippedData(), d, fs::copy_options::recursive);
    // atexit takes a plain function, so the lambda captures nothing and builds the path again; the
    // error_code keeps a failed removal from throwing during exit.
    std::atexit([] { std::error_code ec; fs::remove_all(fs::temp_directory_path() / ("dayfall-fuzz-" + std::to_string(::getpid())), ec); });
    return d;
  }();
  return dir;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Verbose() {
  static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  return verbose;
}

void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
