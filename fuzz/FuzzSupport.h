#pragma once
// Shared by the fuzz targets: a scratch copy of the shipped content that a target can write
// one file into, so fuzzed files nest the real templates, clips and configuration.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A private copy of the shipped data folder, made on first use.
const std::filesystem::path& ScratchData();
// The shipped data folder itself (read only).
std::filesystem::path ShippedData();
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
// FUZZ_VERBOSE set: print what each input was refused for, to see a corpus entry does its work.
bool Verbose();
// A failed invariant: abort, so both libFuzzer and the replay runs report it.
[[noreturn]] void Broken(const std::string& what);

}  // namespace fuzz
