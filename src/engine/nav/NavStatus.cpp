/*
 * Turns status codes into fixed strings spelled like their enumerators, which callers need not
 * free.
 */
#include "engine/nav/NavStatus.h"

namespace df {

const char* ToString(NavStatusCode code) {
  switch (code) {
    case NavStatusCode::Ok: return "Ok";
    case NavStatusCode::EmptyGeometry: return "EmptyGeometry";
    case NavStatusCode::InvalidGeometry: return "InvalidGeometry";
    case NavStatusCode::LevelTooLarge: return "LevelTooLarge";
    case NavStatusCode::NoWalkableSurface: return "NoWalkableSurface";
    case NavStatusCode::BuildFailed: return "BuildFailed";
    case NavStatusCode::BadData: return "BadData";
  }
  // Reached only by a value outside the enumerators, as the switch has no default.
  return "Unknown";
}

}  // namespace df
