/*
 * Loads keyframed clips and samples them at a play time. FromJson checks the data and establishes
 * the order the rest relies on: key times strictly increase, tracks are sorted by bone and events
 * by time. Sample wraps or clamps the play time once with LocalTime, then feeds each unmasked
 * bone's rotation and position into the pose accumulator. RootDelta works from unwrapped times
 * instead, because it must know how many loop cycles a step crossed. SampleRotation,
 * SamplePosition and SampleRoot expect clip-local time and at least one key.
 */
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>

namespace df {

namespace {

// Index of the key segment holding t: times[i] <= t < times[i+1].
size_t Segment(const std::vector<float>& times, float t) {
  // upper_bound finds the first key after t, so the segment starts one key earlier. With times 0,
  // 1, 2 and t = 1 it points at index 2 and the result is 1. A t before the first key gives 0.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  size_t i = it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
  return std::min(i, times.size() - 1);
}

glm::vec4 AsVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

template <class T>
T CatmullRom(const T& p0, const T& p1, const T& p2, const T& p3, float u) {
  // The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the tangents there.
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

// Neighbour indices for smooth interpolation; loops wrap (the last key repeats the first).
void Neighbours(size_t i, size_t n, bool loop, size_t& i0, size_t& i3) {
  // Since the last key repeats the first, wrapping must step over the duplicate. With n = 5,
  // segment 0 takes key 3 as its predecessor rather than key 4, and segment 3 takes key 1 as its
  // successor rather than key 0. Otherwise the ends are clamped, which repeats the end key.
  if (loop && n > 2) {
    i0 = i == 0 ? n - 2 : i - 1;
    i3 = i + 2 >= n ? (i + 2 - n) + 1 : i + 2;
  } else {
    i0 = i == 0 ? 0 : i - 1;
    i3 = std::min(i + 2, n - 1);
  }
}

}  // namespace

float AnimationClip::LocalTime(float t) const {
  if (length <= 0.0f) return 0.0f;
  if (loop) {
    // fmod keeps the sign of t, so negative times need one length added: with length 2, t = -0.5
    // gives -0.5 and then 1.5. A t of exactly one length wraps to 0.
    float r = std::fmod(t, length);
    return r < 0.0f ? r + length : r;
  }
  return std::clamp(t, 0.0f, length);
}

glm::quat AnimationClip::SampleRotation(const BoneTrack& tr, float lt) const {
  const auto& times = tr.rotationTimes;
  const auto& keys = tr.rotations;
  if (keys.size() == 1 || !(lt > times.front())) return keys.front();  // NaN too
  // Past both early returns lt lies strictly between the first and last key, which is what makes
  // the i + 1 index below valid.
  if (lt >= times.back()) return keys.back();
  size_t i = Segment(times, lt);
  float span = times[i + 1] - times[i];
  float u = span > 0.0f ? (lt - times[i]) / span : 0.0f;
  if (interpolation == ClipInterpolation::Linear) return glm::slerp(keys[i], keys[i + 1], u);
  size_t i0, i3;
  Neighbours(i, keys.size(), loop, i0, i3);
  glm::vec4 p1 = AsVec(keys[i]);
  // q and -q are the same rotation but opposite 4D vectors. Flipping the neighbours to p1's side
  // keeps the component-wise blend from passing near zero or turning the long way round.
  auto align = [&](glm::vec4 v) { return glm::dot(v, p1) < 0.0f ? -v : v; };
  glm::vec4 p0 = align(AsVec(keys[i0])), p2 = align(AsVec(keys[i + 1])),
            p3 = align(AsVec(keys[i3]));
  // Blending components does not preserve length, so the result is scaled back to a unit
  // quaternion. The glm constructor on the next line takes w first, while AsVec stores it last.
  glm::vec4 v = glm::normalize(CatmullRom(p0, p1, p2, p3, u));
  return glm::quat(v.w, v.x, v.y, v.z);
}

glm::vec3 AnimationClip::SamplePosition(const BoneTrack& tr, float lt) const {
  const auto& times = tr.positionTimes;
  const auto& keys = tr.positions;
  if (keys.size() == 1 || !(lt > times.front())) return keys.front();  // NaN too
  if (lt >= times.back()) return keys.back();
  size_t i = Segment(times, lt);
  float span = times[i + 1] - times[i];
  float u = span > 0.0f ? (lt - times[i]) / span : 0.0f;
  if (interpolation == ClipInterpolation::Linear) return glm::mix(keys[i], keys[i + 1], u);
  size_t i0, i3;
  Neighbours(i, keys.size(), loop, i0, i3);
  return CatmullRom(keys[i0], keys[i], keys[i + 1], keys[i3], u);
}

RootSample AnimationClip::SampleRoot(float lt) const {
  if (rootKeys.empty()) return {};
  if (rootKeys.size() == 1 || !(lt > rootTimes.front())) return rootKeys.front();
  if (lt >= rootTimes.back()) return rootKeys.back();
  // Root motion is always linear between keys: smoothing would change the distance a
  // clip covers, which locomotion speeds are tuned against.
  size_t i = Segment(rootTimes, lt);
  float span = rootTimes[i + 1] - rootTimes[i];
  float u = span > 0.0f ? (lt - rootTimes[i]) / span : 0.0f;
  // Yaw is blended as a plain number, not along the shortest arc, so keys at 0 and 720 degrees
  // really make two full turns.
  return {glm::mix(rootKeys[i].position, rootKeys[i + 1].position, u),
          rootKeys[i].yaw + (rootKeys[i + 1].yaw - rootKeys[i].yaw) * u};
}

BoneTrack const* AnimationClip::TrackFor(int bone) const {
  for (const BoneTrack& t : tracks)
    if (t.bone == bone) return &t;
  return nullptr;
}

void AnimationClip::Sample(float t, const Skeleton& skeleton, const std::vector<bool>* mask,
                           float weight, PoseAccumulator& acc) const {
  // A clip with no weight adds nothing, not even rest transforms.
  if (weight <= 0.0f) return;
  float lt = LocalTime(t);
  int n = skeleton.BoneCount();
  // Tracks are sorted by bone, so untouched bones fall between them.
  size_t ti = 0;
  // Bones and tracks advance together in one pass. This needs the tracks in ascending bone order:
  // a track out of order would be stepped over and its bone would get the rest pose.
  for (int b = 0; b < n; ++b) {
    const BoneTrack* tr = nullptr;
    while (ti < tracks.size() && tracks[ti].bone < b) ++ti;
    if (ti < tracks.size() && tracks[ti].bone == b) tr = &tracks[ti];
    if (mask && !(*mask)[b]) continue;
    const SkeletonBone& sb = skeleton.bones[b];
    // Rotation and position fall back separately, so a track with only rotation keys still
    // contributes the rest position.
    acc.AddRotation(b, tr && !tr->rotations.empty() ? SampleRotation(*tr, lt) : sb.restRotation,
                    weight);
    acc.AddPosition(b, tr && !tr->positions.empty() ? SamplePosition(*tr, lt) : sb.restPosition,
                    weight);
  }
}

namespace {
RootSample Compose(const RootSample& a, const RootSample& b) {
  // Applies b after a: b's offset is in the frame a ends in, so it is turned by a's yaw before it
  // is added.
  return {a.position + YawRotation(a.yaw) * b.position, a.yaw + b.yaw};
}
}  // namespace

RootSample AnimationClip::RootDelta(float from, float to) const {
  if (rootKeys.empty() || length <= 0.0f || to == from) return {};
  // Written as a negated "less than" so that NaN times also return no motion, before the cycle
  // numbers are cast to integers.
  if (!(std::fabs(from / length) < kMaxClipCycles && std::fabs(to / length) < kMaxClipCycles)) return {};
  auto segment = [&](float a, float b) {  // clip-local, same cycle
    RootSample ra = SampleRoot(a), rb = SampleRoot(b);
    return RootSample{glm::inverse(YawRotation(ra.yaw)) * (rb.position - ra.position),
                      rb.yaw - ra.yaw};
  };
  if (!loop) return segment(LocalTime(from), LocalTime(to));
  // The recursive call has its arguments in ascending order, so it goes at most one level deep.
  if (to < from) {  // playing backwards: the inverse of the forward delta
    RootSample f = RootDelta(to, from);
    return {-(glm::inverse(YawRotation(f.yaw)) * f.position), -f.yaw};
  }
  // A step is split at the loop boundaries. With length 2, from 1.5 and to 4.5, c0 is 0 and c1 is
  // 2: the sum is the tail from 1.5 to 2, one whole cycle, and the head from 0 to 0.5. Sampling
  // wrapped times directly would lose the distance covered by the wraps.
  long c0 = static_cast<long>(std::floor(from / length));
  long c1 = static_cast<long>(std::floor(to / length));
  // Bounds the work of one step: only the last kMaxCyclesPerStep cycles before c1 are counted.
  c0 = std::max(c0, c1 - kMaxCyclesPerStep);
  float a = c1 - c0 == kMaxCyclesPerStep ? 0.0f : from - static_cast<float>(c0) * length;
  float b = to - static_cast<float>(c1) * length;
  if (c0 == c1) return segment(a, b);
  RootSample total = segment(a, length);
  RootSample cycle = segment(0.0f, length);
  for (long k = c0 + 1; k < c1; ++k) total = Compose(total, cycle);
  return Compose(total, segment(0.0f, b));
}

namespace {

bool ReadKeys(JsonReader& r, const Json& arr, const std::string& path, const char* valueField,
              float length, std::vector<float>& times, std::vector<glm::vec3>& values) {
  for (size_t k = 0; k < arr.size(); ++k) {
    std::string kp = path + "[" + std::to_string(k) + "]";
    float t = 0.0f;
    glm::vec3 v(0.0f);
    if (!r.Float(arr[k], kp, "t", t) || !r.Vec3(arr[k], kp, valueField, v)) return false;
    if (t < 0.0f || t > length + 1e-4f)
      return r.Fail(kp + ".t", "key time outside the clip's length");
    // Equal times are refused as well, so every loaded segment has a positive span and the binary
    // search in Segment has sorted input.
    if (!times.empty() && t <= times.back())
      return r.Fail(kp + ".t", "key times must increase");
    times.push_back(t);
    values.push_back(v);
  }
  return true;
}

}  // namespace

bool AnimationClip::FromJson(const Json& j, const std::string& file, const std::string& path,
                             const Skeleton& skeleton, AnimationClip& out, AnimError& err) {
  JsonReader r{file, err};
  // The output is reset first, so nothing of an earlier clip survives. After a failure it may hold
  // a partly read clip.
  out = AnimationClip{};
  if (!r.String(j, path, "name", out.name) || !r.Float(j, path, "length", out.length) ||
      !r.Bool(j, path, "loop", out.loop, true))
    return false;
  if (out.length <= 0.0f) return r.Fail(JsonReader::Join(path, "length"), "must be positive");
  std::string interp = "linear";
  if (!r.String(j, path, "interpolation", interp, true)) return false;
  if (interp == "smooth")
    out.interpolation = ClipInterpolation::Smooth;
  else if (interp != "linear")
    return r.Fail(JsonReader::Join(path, "interpolation"), "must be \"linear\" or \"smooth\"");

  const Json* tracks = nullptr;
  if (!r.OptArray(j, path, "tracks", tracks)) return false;
  for (size_t i = 0; tracks && i < tracks->size(); ++i) {
    const Json& tj = (*tracks)[i];
    std::string tp = JsonReader::Join(path, "tracks[" + std::to_string(i) + "]");
    BoneTrack tr;
    std::string bone;
    if (!r.String(tj, tp, "bone", bone)) return false;
    tr.bone = skeleton.FindBone(bone);
    if (tr.bone < 0)
      return r.Fail(tp + ".bone", "unknown bone '" + bone + "' in skeleton '" + skeleton.name + "'");
    // Sample uses a single track per bone, so a second one is an error. TrackFor scans linearly
    // and therefore works before the sort below.
    if (out.TrackFor(tr.bone)) return r.Fail(tp + ".bone", "second track for '" + bone + "'");
    const Json *rk = nullptr, *pk = nullptr;
    if (!r.OptArray(tj, tp, "rotations", rk) || !r.OptArray(tj, tp, "positions", pk)) return false;
    std::vector<glm::vec3> eulers;
    if (rk && !ReadKeys(r, *rk, tp + ".rotations", "euler", out.length, tr.rotationTimes, eulers))
      return false;
    for (const glm::vec3& e : eulers) tr.rotations.push_back(EulerDegrees(e));
    if (pk && !ReadKeys(r, *pk, tp + ".positions", "position", out.length, tr.positionTimes,
                        tr.positions))
      return false;
    if (tr.rotations.empty() && tr.positions.empty())
      return r.Fail(tp, "a track needs rotation or position keys");
    out.tracks.push_back(std::move(tr));
  }
  // Files may list tracks in any order; Sample's single pass needs them ascending.
  std::sort(out.tracks.begin(), out.tracks.end(),
            [](const BoneTrack& a, const BoneTrack& b) { return a.bone < b.bone; });

  const Json* root = nullptr;
  if (!r.OptArray(j, path, "root", root)) return false;
  for (size_t k = 0; root && k < root->size(); ++k) {
    std::string kp = JsonReader::Join(path, "root[" + std::to_string(k) + "]");
    float t = 0.0f;
    RootSample s;
    if (!r.Float((*root)[k], kp, "t", t) || !r.Vec3((*root)[k], kp, "position", s.position) ||
        !r.Float((*root)[k], kp, "yaw", s.yaw, true))
      return false;
    if (t < 0.0f || t > out.length + 1e-4f) return r.Fail(kp + ".t", "key time outside the clip's length");
    if (!out.rootTimes.empty() && t <= out.rootTimes.back()) return r.Fail(kp + ".t", "key times must increase");
    out.rootTimes.push_back(t);
    out.rootKeys.push_back(s);
  }

  const Json* events = nullptr;
  if (!r.OptArray(j, path, "events", events)) return false;
  for (size_t k = 0; events && k < events->size(); ++k) {
    const Json& ej = (*events)[k];
    std::string ep = JsonReader::Join(path, "events[" + std::to_string(k) + "]");
    ClipEvent e;
    if (!r.Float(ej, ep, "t", e.time) || !r.String(ej, ep, "name", e.name)) return false;
    if (e.time < 0.0f || e.time > out.length + 1e-4f)
      return r.Fail(ep + ".t", "event time outside the clip's length");
    // An event at the very end of a loop is the start of the next cycle.
    if (out.loop && e.time >= out.length) e.time = 0.0f;
    // Each argument key present is counted, so an event carrying both "int" and "float" is
    // rejected instead of keeping the last one read.
    int kinds = 0;
    if (ej.contains("int")) {
      ++kinds;
      e.arg = ClipEvent::Arg::Int;
      if (!r.Int(ej, ep, "int", e.intArg)) return false;
    }
    if (ej.contains("float")) {
      ++kinds;
      e.arg = ClipEvent::Arg::Float;
      if (!r.Float(ej, ep, "float", e.floatArg)) return false;
    }
    if (ej.contains("string")) {
      ++kinds;
      e.arg = ClipEvent::Arg::String;
      if (!r.String(ej, ep, "string", e.stringArg)) return false;
    }
    if (kinds > 1) return r.Fail(ep, "an event takes at most one argument");
    out.events.push_back(std::move(e));
  }
  // The stable sort keeps events that share a time in file order, which is the order ForEachEvent
  // calls them in.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return true;
}

}  // namespace df
