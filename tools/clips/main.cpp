// dayfall_clips: writes the clip library from its readable description.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "engine/anim/BodyBuilder.h"
#include "engine/anim/BodyDescription.h"
#include "engine/anim/ClipAuthoring.h"
#include "engine/anim/ClipLibrary.h"

namespace {
// Builds a clip library from a JSON description and a skeleton or, when a body is given, turns
// that body into template data for the same skeleton. Both routes load and parse their inputs
// before they open the output. The clip route holds the library in memory, loads it through
// ClipLibrary, then either writes it or compares it with the file on disk. Exit codes are 0 for
// success, 1 for a failure or a stale library, and 2 for a bad command line.
int Usage() {
  std::fprintf(stderr,
               "usage: dayfall_clips --skeleton SKELETON.json --in DESCRIPTION.json --out LIBRARY.json\n"
               "       dayfall_clips --check ... (exit 1 when LIBRARY.json is out of date)\n"
               "       dayfall_clips --skeleton SKELETON.json --body BODY.json --out OBJECT.json\n"
               "         (the body's bone tree and pieces as template data)\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string skeletonPath, inPath, outPath, bodyPath;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i onto the value, so the loop's own ++i lands on the next option. As the last argument
    // an option has no value: this returns false, no branch below matches, and the usage text is
    // printed.
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    if (a == "--skeleton" && next(skeletonPath)) continue;
    if (a == "--in" && next(inPath)) continue;
    if (a == "--out" && next(outPath)) continue;
    if (a == "--body" && next(bodyPath)) continue;
    if (a == "--check") {
      check = true;
      continue;
    }
    return Usage();
  }
  df::AnimError err;
  df::Skeleton skeleton;
  // Tested first, so --in plays no part once --body is complete. A body without a skeleton or an
  // output falls through to the usage check below, which needs the same two paths.
  if (!bodyPath.empty() && !skeletonPath.empty() && !outPath.empty()) {
    df::Json bj;
    df::BodyDescription body;
    // The order matters: FromJson needs both the skeleton and the JSON that the first two calls
    // fill, and || stops at the first failure, so err describes that one.
    if (!df::Skeleton::LoadFile(skeletonPath, skeleton, err) || !df::ReadJsonFile(bodyPath, bj, err) ||
        !df::BodyDescription::FromJson(bj, bodyPath, skeleton, body, err)) {
      std::fprintf(stderr, "%s\n", err.Describe().c_str());
      return 1;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << df::BodyTemplateJson(skeleton, body).dump(1) << "\n";
    return out ? 0 : 1;
  }
  if (skeletonPath.empty() || inPath.empty() || outPath.empty()) return Usage();

  df::Json desc, library;
  if (!df::Skeleton::LoadFile(skeletonPath, skeleton, err) || !df::ReadJsonFile(inPath, desc, err) ||
      !df::BuildClipLibrary(desc, inPath, skeleton, library, err)) {
    std::fprintf(stderr, "%s\n", err.Describe().c_str());
    return 1;
  }
  // Load what was written back through the engine's reader, so a library the game would
  // refuse is never shipped.
  df::ClipLibrary clips(&skeleton);
  if (!clips.AddJson(library, outPath, err)) {
    std::fprintf(stderr, "%s\n", err.Describe().c_str());
    return 1;
  }
  // Check and write share this one string, final newline included, because the check compares
  // whole files byte for byte.
  std::string text = library.dump(1) + "\n";
  if (check) {
    // A missing file reads as an empty string, which never equals text, so it is reported as out
    // of date too.
    std::ifstream in(outPath, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old != text) {
      std::fprintf(stderr, "%s is out of date; run the anim_clips target\n", outPath.c_str());
      return 1;
    }
    return 0;
  }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", outPath.c_str());
    return 1;
  }
  std::printf("%s: %zu clips\n", outPath.c_str(), clips.size());
  return 0;
}
