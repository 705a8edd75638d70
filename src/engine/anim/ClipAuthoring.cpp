/*
 * Compiles a description made of named poses, and clips keyed with them, into the clip library's
 * JSON. BuildClipLibrary first resolves the poses, then goes through the clips in array order,
 * either building one from its keys or mirroring one built earlier. Poses and finished clips live
 * in maps on a shared Builder, so a base, mirror or source must already have been read when it is
 * named. Angles stay Euler angles, while hips shifts become absolute positions. The first error
 * stops the build and is reported with its field path.
 */
#include "engine/anim/ClipAuthoring.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <map>
#include "engine/anim/ClipLibrary.h"

namespace df {

namespace {

struct PoseDef {
  std::map<int, glm::vec3> euler;  // by bone index
  glm::vec3 hips{0.0f};
};

// Doubles, so the file shows the number as written (0.17, not 0.17000000178813934).
double Round(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0" in the output
}

Json Arr(const glm::vec3& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// Swaps a leading Left or Right, so LeftHand becomes RightHand; a name with neither prefix, such
// as Hips, comes back unchanged.
std::string MirrorName(const std::string& n) {
  auto swap = [&](const char* a, const char* b) -> std::string {
    size_t la = std::char_traits<char>::length(a);
    if (n.compare(0, la, a) == 0) return b + n.substr(la);
    return {};
  };
  std::string m = swap("Left", "Right");
  if (m.empty()) m = swap("Right", "Left");
  return m.empty() ? n : m;
}

// State shared by one build: the reader carries the caller's error, and both maps only grow, so a
// lookup sees just what was read before it.
struct Builder {
  JsonReader r;
  const Skeleton& sk;
  std::map<std::string, PoseDef> poses;
  std::map<std::string, Json> built;  // clip name -> built clip, for mirrors

  bool ReadBones(const Json& obj, const std::string& path, std::map<int, glm::vec3>& out) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      // Pose settings share the object with bone names. The lowercase hips is an offset, while
      // Hips is a bone and goes on to the lookup.
      if (it.key() == "base" || it.key() == "hips" || it.key() == "mirror") continue;
      int b = sk.FindBone(it.key());
      if (b < 0) return r.Fail(path + "." + it.key(), "unknown bone '" + it.key() + "'");
      glm::vec3 e;
      if (!r.Vec3(obj, path, it.key().c_str(), e)) return false;
      // Replaces the whole angle, so a pose overrides an inherited bone instead of adding to it.
      out[b] = e;
    }
    return true;
  }

  // Reflects across the plane x = 0: hips x and the y and z angles change sign. LeftUpperArm at
  // (10, 20, 30) becomes RightUpperArm at (10, -20, -30).
  PoseDef Mirrored(const PoseDef& p) {
    PoseDef m;
    m.hips = {-p.hips.x, p.hips.y, p.hips.z};
    for (auto& [b, e] : p.euler) {
      int mb = sk.FindBone(MirrorName(sk.bones[b].name));
      m.euler[mb < 0 ? b : mb] = {e.x, -e.y, -e.z};
    }
    return m;
  }

  bool Poses(const Json& j) {
    const Json* ps = r.Object(j, "", "poses");
    if (!ps) return false;
    for (auto it = ps->begin(); it != ps->end(); ++it) {
      std::string path = "poses." + it.key();
      if (!it->is_object()) return r.Fail(path, "must be an object of bone angles");
      PoseDef p;
      std::string base, mirror;
      if (!r.String(*it, path, "base", base, true) || !r.String(*it, path, "mirror", mirror, true))
        return false;
      if (!base.empty()) {
        // Only poses already stored can be found, so a pose naming itself or one reached later in
        // the iteration fails here, which also rules out cycles.
        auto b = poses.find(base);
        if (b == poses.end()) return r.Fail(path + ".base", "unknown or later pose '" + base + "'");
        p = b->second;
      }
      if (!mirror.empty()) {
        auto m = poses.find(mirror);
        if (m == poses.end()) return r.Fail(path + ".mirror", "unknown or later pose '" + mirror + "'");
        p = Mirrored(m->second);
      }
      if (!ReadBones(*it, path, p.euler)) return false;
      if (!r.Vec3(*it, path, "hips", p.hips, true)) return false;
      poses[it.key()] = std::move(p);
    }
    return true;
  }

  bool Clip(const Json& cj, const std::string& path, Json& out) {
    std::string name, interp = "linear";
    bool loop = false;
    if (!r.String(cj, path, "name", name) || !r.Bool(cj, path, "loop", loop, true) ||
        !r.String(cj, path, "interpolation", interp, true))
      return false;
    const Json* keys = r.Array(cj, path, "keys");
    if (!keys) return false;
    if (keys->empty()) return r.Fail(path + ".keys", "a clip needs keys");
    std::vector<float> times;
    std::vector<PoseDef> kp;
    for (size_t k = 0; k < keys->size(); ++k) {
      const Json& kj = (*keys)[k];
      std::string p = path + ".keys[" + std::to_string(k) + "]";
      float t;
      std::string pose;
      if (!r.Float(kj, p, "t", t) || !r.String(kj, p, "pose", pose)) return false;
      if (!times.empty() && t <= times.back()) return r.Fail(p + ".t", "key times must increase");
      auto it = poses.find(pose);
      if (it == poses.end()) return r.Fail(p + ".pose", "unknown pose '" + pose + "'");
      PoseDef d = it->second;
      // A null result means either absent or malformed; the error message tells the two apart.
      if (const Json* add = r.Object(kj, p, "add", true)) {
        std::map<int, glm::vec3> extra;
        if (!ReadBones(*add, p + ".add", extra)) return false;
        // Adds on top of the pose's angles. A bone the pose leaves out starts from zero, so an
        // extra of (0, 0, 10) becomes its angle.
        for (auto& [b, e] : extra) d.euler[b] += e;
      } else if (!r.err.message.empty()) {
        return false;
      }
      glm::vec3 hipsAdd(0.0f);
      if (!r.Vec3(kj, p, "hips", hipsAdd, true)) return false;
      d.hips += hipsAdd;
      times.push_back(t);
      kp.push_back(std::move(d));
    }
    // Defaults to the last key's time, so a clip with a single key at 0 needs an explicit length.
    // The small tolerance below accepts a length written slightly short of the last key.
    float length = times.back();
    if (!r.Float(cj, path, "length", length, true)) return false;
    if (length <= 0.0f || length + 1e-4f < times.back())
      return r.Fail(path + ".length", "must be positive and cover every key");

    out = Json::object();
    out["name"] = name;
    out["length"] = Round(length);
    out["loop"] = loop;
    out["interpolation"] = interp;
    // A bone keyed in any pose gets a track; the others stay at rest.
    std::map<int, bool> bones;
    bool hips = false;
    for (const PoseDef& d : kp) {
      for (auto& [b, e] : d.euler) bones[b] = true;
      if (d.hips != glm::vec3(0.0f)) hips = true;
    }
    int hipsBone = sk.FindBone("Hips");
    if (hips && hipsBone >= 0) bones[hipsBone] = true;
    Json tracks = Json::array();
    for (auto& [b, unused] : bones) {
      Json tr = Json::object();
      tr["bone"] = sk.bones[b].name;
      bool rotated = false;
      for (const PoseDef& d : kp)
        if (d.euler.count(b)) rotated = true;
      if (rotated) {
        Json rk = Json::array();
        for (size_t k = 0; k < kp.size(); ++k) {
          auto it = kp[k].euler.find(b);
          // Once any key uses the bone, all keys write it: a pose without it means a zero angle,
          // not a hold of the previous value.
          glm::vec3 e = it == kp[k].euler.end() ? glm::vec3(0.0f) : it->second;
          rk.push_back({{"t", Round(times[k])}, {"euler", Arr(e)}});
        }
        tr["rotations"] = rk;
      }
      if (b == hipsBone && hips) {
        // Positions are the rest position plus the shift, so a key with no shift still writes the
        // rest position.
        Json pk = Json::array();
        for (size_t k = 0; k < kp.size(); ++k)
          pk.push_back({{"t", Round(times[k])}, {"position", Arr(sk.bones[b].restPosition + kp[k].hips)}});
        tr["positions"] = pk;
      }
      tracks.push_back(tr);
    }
    out["tracks"] = tracks;

    if (const Json* root = r.Object(cj, path, "root", true)) {
      std::string rp = path + ".root";
      glm::vec3 vel(0.0f);
      float turn = 0.0f;
      if (!r.Vec3(*root, rp, "velocity", vel, true) || !r.Float(*root, rp, "turn", turn, true))
        return false;
      Json rk = Json::array();
      if (const Json* k = r.Array(*root, rp, "keys", true)) {
        for (size_t i = 0; i < k->size(); ++i) {
          std::string p = rp + ".keys[" + std::to_string(i) + "]";
          float t, yaw = 0.0f;
          glm::vec3 pos;
          if (!r.Float((*k)[i], p, "t", t) || !r.Vec3((*k)[i], p, "position", pos) ||
              !r.Float((*k)[i], p, "yaw", yaw, true))
            return false;
          rk.push_back({{"t", Round(t)}, {"position", Arr(pos)}, {"yaw", Round(yaw)}});
        }
      } else {
        if (!r.err.message.empty()) return false;
        // Without explicit keys, two keys describe the motion: velocity is per unit of clip time,
        // while turn is the total over the clip. Velocity (0, 0, 1.5) over length 2 ends at z = 3.
        // Explicit keys take precedence over both settings.
        rk.push_back({{"t", 0.0}, {"position", Arr(glm::vec3(0.0f))}, {"yaw", 0.0}});
        rk.push_back({{"t", Round(length)}, {"position", Arr(vel * length)}, {"yaw", Round(turn)}});
      }
      out["root"] = rk;
    } else if (!r.err.message.empty()) {
      return false;
    }

    const Json* ev = nullptr;
    if (!r.OptArray(cj, path, "events", ev)) return false;
    if (ev) {
      Json events = Json::array();
      for (size_t i = 0; i < ev->size(); ++i) {
        const Json& e = (*ev)[i];
        std::string p = path + ".events[" + std::to_string(i) + "]";
        float t;
        std::string n;
        if (!r.Float(e, p, "t", t) || !r.String(e, p, "name", n)) return false;
        if (t < 0.0f || t > length + 1e-4f) return r.Fail(p + ".t", "event time outside the clip");
        Json o = {{"t", Round(t)}, {"name", n}};
        for (const char* arg : {"int", "float", "string"})
          if (e.contains(arg)) o[arg] = e[arg];
        events.push_back(o);
      }
      out["events"] = events;
    }
    return true;
  }

  Json MirrorClip(const Json& src, const std::string& name) {
    // Starts as a full copy, so length, loop, interpolation and events carry over from the source.
    Json out = src;
    out["name"] = name;
    Json tracks = Json::array();
    for (const Json& tr : src["tracks"]) {
      Json t = tr;
      std::string bone = MirrorName(tr["bone"].get<std::string>());
      if (sk.FindBone(bone) >= 0) t["bone"] = bone;
      if (t.contains("rotations"))
        for (Json& k : t["rotations"]) {
          k["euler"][1] = Round(-k["euler"][1].get<double>());
          k["euler"][2] = Round(-k["euler"][2].get<double>());
        }
      if (t.contains("positions"))
        for (Json& k : t["positions"]) k["position"][0] = Round(-k["position"][0].get<double>());
      tracks.push_back(t);
    }
    // Keep tracks in skeleton order so the output does not depend on the mirror.
    std::sort(tracks.begin(), tracks.end(), [&](const Json& a, const Json& b) {
      return sk.FindBone(a["bone"].get<std::string>()) < sk.FindBone(b["bone"].get<std::string>());
    });
    out["tracks"] = tracks;
    if (out.contains("root"))
      for (Json& k : out["root"]) {
        k["position"][0] = Round(-k["position"][0].get<double>());
        k["yaw"] = Round(-k["yaw"].get<double>());
      }
    return out;
  }
};

}  // namespace

bool BuildClipLibrary(const Json& d, const std::string& file, const Skeleton& skeleton,
                      Json& library, AnimError& err) {
  // Cleared first because Clip takes a non-empty message as a failure when an optional object or
  // array comes back null; a stale message would reject a good description.
  err = {};
  Builder b{JsonReader{file, err}, skeleton, {}, {}};
  std::string skelName;
  if (!b.r.String(d, "", "skeleton", skelName)) return false;
  if (skelName != skeleton.name)
    return b.r.Fail("skeleton", "description is for '" + skelName + "', not '" + skeleton.name + "'");
  if (!b.Poses(d)) return false;
  const Json* clips = b.r.Array(d, "", "clips");
  if (!clips) return false;
  // From here on a failing clip leaves the header written but no clips, so the output is complete
  // only when the function returns true.
  library = Json::object();
  library["format"] = ClipLibrary::kFormat;
  library["version"] = ClipLibrary::kVersion;
  library["skeleton"] = skeleton.name;
  Json out = Json::array();
  for (size_t i = 0; i < clips->size(); ++i) {
    const Json& cj = (*clips)[i];
    std::string path = "clips[" + std::to_string(i) + "]";
    std::string name, mirror;
    if (!b.r.String(cj, path, "name", name) || !b.r.String(cj, path, "mirror", mirror, true)) return false;
    if (b.built.count(name)) return b.r.Fail(path + ".name", "clip '" + name + "' defined twice");
    Json c;
    if (!mirror.empty()) {
      auto it = b.built.find(mirror);
      if (it == b.built.end()) return b.r.Fail(path + ".mirror", "unknown or later clip '" + mirror + "'");
      c = b.MirrorClip(it->second, name);
      // Events can be renamed on the mirrored copy (a left cover exit calls the same
      // handler, but a mirrored shot might not).
      if (cj.contains("events")) {
        Json tmp;
        Json stub = cj;
        stub.erase("mirror");
        // Clip requires keys, so the stub gets one at time 0 with the first known pose; a built
        // source clip proves that one exists. Only the events are kept, checked against the
        // mirrored length.
        stub["keys"] = Json::array({{{"t", 0.0f}, {"pose", b.poses.begin()->first}}});
        stub["length"] = c["length"];
        if (!b.Clip(stub, path, tmp)) return false;
        c["events"] = tmp["events"];
      }
    } else if (!b.Clip(cj, path, c)) {
      return false;
    }
    // Stored only once complete, so a clip cannot mirror itself, while a mirrored clip can serve
    // as a later source.
    b.built[name] = c;
    out.push_back(c);
  }
  library["clips"] = out;
  return true;
}

}  // namespace df
