#pragma once
// Expected failures of the navigation layer come back as values with a one-line detail the
// level loader can print next to the file it was loading; nothing here throws or aborts.
#include <string>
#include <utility>

namespace df {

enum class NavStatusCode {
  Ok,
  EmptyGeometry,      // nothing was handed to the builder
  InvalidGeometry,    // NaN/infinite coordinates or indices out of range
  LevelTooLarge,      // the voxel grid would not fit the tile and polygon budget
  NoWalkableSurface,  // geometry exists but no agent can stand anywhere
  BuildFailed,        // Recast or Detour refused a step (out of memory, limits)
  BadData,            // a baked mesh with the wrong magic, version, size or source
};

struct NavStatus {
  NavStatusCode code = NavStatusCode::Ok;
  std::string detail;

  bool ok() const { return code == NavStatusCode::Ok; }
  explicit operator bool() const { return ok(); }

  static NavStatus Ok() { return {}; }
  static NavStatus Fail(NavStatusCode c, std::string d) { return {c, std::move(d)}; }
};

const char* ToString(NavStatusCode code);

}  // namespace df
