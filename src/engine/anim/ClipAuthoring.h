#pragma once
// Expands the readable clip description (named poses, keys at times, root motion as a
// velocity, events, mirrored copies) into the clip library the game loads. The clip tool
// is a thin wrapper around this, and tests check the shipped library is up to date.
#include <string>
#include "engine/anim/AnimJson.h"
#include "engine/anim/Skeleton.h"

namespace df {

// Description:
// { "skeleton": "Humanoid",
//   "poses": { "Stand": { "LeftUpperArm": [0, 0, 80], ... },
//              "Crouch": { "base": "Stand", "hips": [0, -0.35, 0], "LeftUpperLeg": [-70, 0, 0] } },
//   "clips": [ { "name": "Player/Idle", "loop": true, "interpolation": "smooth",
//                "keys": [ { "t": 0, "pose": "Stand" },
//                          { "t": 1, "pose": "Stand", "add": { "Chest": [2, 0, 0] } } ],
//                "length": 2,                 // default: the last key's time
//                "root": { "velocity": [0, 0, 1.4], "turn": 0 },
//                "events": [ { "t": 0.5, "name": "ReloadSound", "int": 1 } ] },
//              { "name": "Player/CoverIdleLeft", "mirror": "Player/CoverIdleRight" } ] }
// Euler angles in degrees; "hips" offsets the Hips bone from its rest position. A mirrored
// clip swaps Left and Right bones and reflects across the body's vertical plane.
bool BuildClipLibrary(const Json& description, const std::string& file, const Skeleton& skeleton,
                      Json& library, AnimError& err);

}  // namespace df
