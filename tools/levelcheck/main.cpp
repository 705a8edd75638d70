// levelcheck [--data DIR] [--rules] [--types] [--all] [--nav] [Levels/LevelN ...]
// Checks every level template (or the ones named) and prints one line per finding;
// exits 1 when there is any, 2 on bad arguments. --nav also prints, per level, the boxes its
// navigation mesh is built from and their hash.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
  levelcheck::Options o;
  std::vector<std::string> nav;
  o.dataDir = DAYFALL_DEFAULT_DATA_DIR;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
      o.dataDir = argv[++i];
    } else if (!std::strcmp(argv[i], "--rules")) {
      for (const auto& r : levelcheck::Rules()) std::printf("%-16s %s\n", r.id, r.what);
      return 0;
    } else if (!std::strcmp(argv[i], "--all")) {
      o.everything = true;
    } else if (!std::strcmp(argv[i], "--nav")) {
      o.navGeometry = &nav;
    } else if (!std::strcmp(argv[i], "--types")) {
      for (const auto& t : levelcheck::RegisteredTypes()) std::printf("%s\n", t.c_str());
      return 0;
    } else if (!std::strcmp(argv[i], "--help") || argv[i][0] == '-') {
      std::fprintf(stderr, "usage: levelcheck [--data DIR] [--rules] [--types] [--all] [--nav] [Levels/LevelN ...]\n");
      return std::strcmp(argv[i], "--help") ? 2 : 0;
    } else {
      o.templates.emplace_back(argv[i]);
    }
  }
  const auto findings = levelcheck::Check(o);
  for (const auto& line : nav) std::printf("%s\n", line.c_str());
  for (const auto& f : findings) std::printf("%s\n", f.Line().c_str());
  if (findings.empty()) std::printf("levelcheck: no findings\n");
  return findings.empty() ? 0 : 1;
}
