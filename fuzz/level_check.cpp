// The level checker over a fuzzed level template, or over a fuzzed configuration (the first
// byte chooses): it reports findings, it never throws or crashes.
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "tools/levelcheck/LevelCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& root = fuzz::ScratchData();
  const bool config = data[0] & 1;
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  const std::filesystem::path configFile = root / "assets" / "Config" / "GameConfig.json";
  levelcheck::Options o;
  o.dataDir = root;
  if (config) {
    fuzz::WriteFile(configFile, bytes);
    o.templates = {"Levels/Level1"};
  } else {
    fuzz::WriteFile(root / "templates" / "Levels" / "LevelFuzzed.json", bytes);
    o.templates = {"Levels/LevelFuzzed"};
  }
  for (const auto& f : levelcheck::Check(o))
    if (fuzz::Verbose()) std::fprintf(stderr, "%s\n", f.Line().c_str());
  if (config) std::filesystem::copy_file(fuzz::ShippedData() / "assets" / "Config" / "GameConfig.json", configFile,
                                         std::filesystem::copy_options::overwrite_existing);
  return 0;
}
