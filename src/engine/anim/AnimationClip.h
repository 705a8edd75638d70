#pragma once
// A keyframed clip: bone rotations (and positions), a root-motion track and named events.
#include <cmath>
#include <string>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "engine/anim/AnimJson.h"
#include "engine/anim/Pose.h"
#include "engine/anim/Skeleton.h"

namespace df {

// Beyond these a clip time has lost its meaning (and a cycle count would not fit a long).
inline constexpr long kMaxCyclesPerStep = 8;
inline constexpr float kMaxClipCycles = 1e12f;

enum class ClipInterpolation { Linear, Smooth };

struct ClipEvent {
  enum class Arg { None, Int, Float, String };
  float time = 0.0f;
  std::string name;  // the handler called on the animated object
  Arg arg = Arg::None;
  int intArg = 0;
  float floatArg = 0.0f;
  std::string stringArg;
};

struct BoneTrack {
  int bone = -1;
  std::vector<float> rotationTimes;
  std::vector<glm::quat> rotations;
  std::vector<float> positionTimes;
  std::vector<glm::vec3> positions;
};

// The root's motion relative to where the clip started: a position in the clip's frame and
// a yaw in degrees.
struct RootSample {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;
  bool loop = false;
  ClipInterpolation interpolation = ClipInterpolation::Linear;
  std::vector<BoneTrack> tracks;
  std::vector<float> rootTimes;
  std::vector<RootSample> rootKeys;
  std::vector<ClipEvent> events;  // sorted by time

  bool HasRootMotion() const { return !rootKeys.empty(); }
  // Clip-local time of an unwrapped play time (seconds since the state started).
  float LocalTime(float t) const;

  // Adds every bone this sample touches, weighted; bones outside `mask` (when given) are
  // skipped; bones the clip does not key contribute the skeleton's rest transform.
  void Sample(float t, const Skeleton& skeleton, const std::vector<bool>* mask, float weight,
              PoseAccumulator& acc) const;
  // Only the bones the clip keys (used by additive layers).
  BoneTrack const* TrackFor(int bone) const;
  glm::quat SampleRotation(const BoneTrack& tr, float localTime) const;
  glm::vec3 SamplePosition(const BoneTrack& tr, float localTime) const;
  RootSample SampleRoot(float localTime) const;

  // Root motion between two unwrapped play times, expressed in the root's frame at `from`.
  RootSample RootDelta(float from, float to) const;

  // Calls out(event) for each event whose time lies in (from, to], or [from, to] when
  // `includeFrom` (the first frame of a state). Loops repeat their events every cycle.
  template <class F>
  void ForEachEvent(float from, float to, bool includeFrom, F&& out) const;

  // {"name", "length", "loop", "interpolation", "tracks", "root", "events"}; bone names
  // are checked against `skeleton`.
  static bool FromJson(const Json& j, const std::string& file, const std::string& path,
                       const Skeleton& skeleton, AnimationClip& out, AnimError& err);
};

template <class F>
void AnimationClip::ForEachEvent(float from, float to, bool includeFrom, F&& out) const {
  if (events.empty() || !(to >= from) || length <= 0.0f) return;
  if (!(std::fabs(from / length) < kMaxClipCycles && std::fabs(to / length) < kMaxClipCycles)) return;
  auto hit = [&](float at) { return (includeFrom ? at >= from : at > from) && at <= to; };
  if (!loop) {
    for (const ClipEvent& e : events)
      if (hit(e.time)) out(e);
    return;
  }
  long last = static_cast<long>(std::floor(to / length));
  // A frame that covers more cycles than this is a runaway speed: its events say nothing new.
  long first = std::max(static_cast<long>(std::floor(from / length)), last - kMaxCyclesPerStep);
  for (long k = first; k <= last; ++k) {
    float base = static_cast<float>(k) * length;
    for (const ClipEvent& e : events)
      if (hit(base + e.time)) out(e);
  }
}

}  // namespace df
