/*
 * Turns a body's JSON into colours, scaled bone offsets and a list of pieces that dress the shared
 * skeleton. FromJson works in a fixed order: proportions, colours, rest offsets, one default piece
 * per bone, then the extras. DefaultPart reads the offsets and proportions from the description
 * being filled, so those steps have to come first. A failure returns false with the field's path
 * and can leave the output partly filled.
 */
#include "engine/anim/BodyDescription.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>

namespace df {

glm::vec4 BodyDescription::Color(const std::string& region) const {
  for (auto& [n, c] : colors)
    if (n == region) return c;
  // Unknown regions give light grey instead of failing, which is why FromJson checks region names
  // itself.
  return glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
}

namespace {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, const char* p) {
  size_t n = std::char_traits<char>::length(p);
  return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}

// The default piece of each bone: a box from the bone to its first child, thickness by
// limb, coloured by region.
BodyPart DefaultPart(const Skeleton& sk, const BodyDescription& d, int b) {
  const std::string& n = sk.bones[b].name;
  BodyPart p;
  p.bone = b;
  p.name = n + "Part";
  int child = -1;
  // The first child in index order sets the direction; later children of the same bone are not
  // considered.
  for (int i = 0; i < sk.BoneCount(); ++i)
    if (sk.bones[i].parent == b) {
      child = i;
      break;
    }
  glm::vec3 to = child >= 0 ? d.restPositions[child] : glm::vec3(0.0f);
  float g = d.girth;
  // Stretches the box along X or Y to match the child's offset and centres it halfway. With the
  // child at (0.28, 0, 0), thickness 0.1 and girth 1, the size is (0.28, 0.1, 0.1) and the centre
  // x is 0.14. Girth scales the thickness, not the length.
  auto along = [&](float thick, float depth) {
    glm::vec3 a = glm::abs(to);
    glm::vec3 size(thick * g, thick * g, depth * g);
    if (a.x >= a.y && a.x >= a.z) size.x = a.x;
    else size.y = a.y;
    p.size = size;
    p.center = to * 0.5f;
  };
  if (n == "Hips") {
    p.size = glm::vec3(0.32f * g, 0.16f, 0.2f * g + d.belly * 0.5f);
    p.center = {0, 0.0f, d.belly * 0.1f};
    p.color = "bottom";
  } else if (n == "Spine") {
    // Most of the belly's depth goes towards +Z: with girth 1 and belly 0.2 the box runs from z
    // -0.125 to 0.265, against -0.095 to 0.095 without it.
    p.size = glm::vec3(0.3f * g, d.restPositions[child].y, 0.19f * g + d.belly);
    p.center = {0, d.restPositions[child].y * 0.5f, d.belly * 0.35f};
    p.color = "top";
  } else if (n == "Chest") {
    p.size = glm::vec3(0.36f * g, 0.26f * d.height, 0.21f * g + d.belly * 0.6f);
    p.center = {0, 0.12f * d.height, d.belly * 0.2f};
    p.color = "top";
  } else if (n == "Neck") {
    along(0.08f, 0.08f);
    p.shape = PartShape::Cylinder;
    p.color = "skin";
  } else if (n == "Head") {
    // The square root makes heads vary less than bodies: height 1.21 scales the head by 1.1.
    p.size = glm::vec3(0.2f, 0.24f, 0.22f) * std::sqrt(d.height);
    p.center = {0, 0.11f * d.height, 0.01f};
    p.color = "skin";
  } else if (EndsWith(n, "Shoulder")) {
    along(0.1f, 0.1f);
    p.color = "top";
  } else if (EndsWith(n, "UpperArm")) {
    along(0.1f, 0.1f);
    p.color = "top";
  } else if (EndsWith(n, "LowerArm")) {
    along(0.085f, 0.085f);
    p.color = d.shortSleeves ? "skin" : "top";
  } else if (EndsWith(n, "Hand")) {
    float s = StartsWith(n, "Left") ? -1.0f : 1.0f;
    p.size = glm::vec3(0.1f, 0.05f, 0.08f);
    p.center = {0.05f * s * d.height, 0, 0};
    p.color = "hands";
  } else if (EndsWith(n, "UpperLeg")) {
    along(0.14f, 0.14f);
    p.color = "bottom";
  } else if (EndsWith(n, "LowerLeg")) {
    along(0.11f, 0.11f);
    p.color = "bottom";
  } else if (EndsWith(n, "Foot")) {
    p.size = glm::vec3(0.11f, 0.08f, 0.26f);
    p.center = {0, -0.03f, 0.06f};
    p.color = "shoes";
  } else {
    along(0.08f, 0.08f);
    p.color = "top";
  }
  return p;
}

bool ShapeFrom(const std::string& s, PartShape& out) {
  if (s == "box") out = PartShape::Box;
  else if (s == "capsule") out = PartShape::Capsule;
  else if (s == "sphere") out = PartShape::Sphere;
  else if (s == "cylinder") out = PartShape::Cylinder;
  else return false;
  return true;
}

}  // namespace

bool BodyDescription::FromJson(const Json& j, const std::string& file, const Skeleton& sk,
                               BodyDescription& out, AnimError& err) {
  JsonReader r{file, err};
  out = BodyDescription{};
  if (!r.String(j, "", "name", out.name) || !r.Float(j, "", "height", out.height, true) ||
      !r.Float(j, "", "girth", out.girth, true) || !r.Float(j, "", "belly", out.belly, true) ||
      !r.Bool(j, "", "shortSleeves", out.shortSleeves, true))
    return false;
  if (out.height <= 0.0f || out.girth <= 0.0f) return r.Fail("height", "proportions must be positive");
  const Json* colors = r.Object(j, "", "colors");
  if (!colors) return false;
  for (auto it = colors->begin(); it != colors->end(); ++it) {
    glm::vec3 c;
    if (!r.Vec3(*colors, "colors", it.key().c_str(), c)) return false;
    out.colors.push_back({it.key(), glm::vec4(c, 1.0f)});
  }
  // The default pieces use these regions, and Color would hide a missing one behind its grey.
  for (const char* needed : {"skin", "top", "bottom", "shoes"})
    if (std::none_of(out.colors.begin(), out.colors.end(), [&](auto& c) { return c.first == needed; }))
      return r.Fail(std::string("colors.") + needed, "missing");
  // Hand pieces use a region of their own, which falls back to the skin colour.
  if (std::none_of(out.colors.begin(), out.colors.end(), [](auto& c) { return c.first == "hands"; }))
    out.colors.push_back({"hands", out.Color("skin")});

  out.restPositions.resize(sk.BoneCount());
  for (int b = 0; b < sk.BoneCount(); ++b) {
    // Height scales the whole offset; girth then widens x alone, so at height 1 and girth 1.2 a
    // shoulder at x 0.1 moves to 0.12.
    glm::vec3 p = sk.bones[b].restPosition * out.height;
    // Wider bodies carry their shoulders and hips further out.
    if (sk.bones[b].name.find("Shoulder") != std::string::npos || sk.bones[b].name.find("UpperLeg") != std::string::npos)
      p.x *= out.girth;
    out.restPositions[b] = p;
  }
  // Added in bone order, so parts[b] is the default piece of bone b and the extras come after.
  for (int b = 0; b < sk.BoneCount(); ++b) out.parts.push_back(DefaultPart(sk, out, b));

  const Json* extras = nullptr;
  if (!r.OptArray(j, "", "extras", extras)) return false;
  for (size_t i = 0; extras && i < extras->size(); ++i) {
    const Json& ej = (*extras)[i];
    std::string p = "extras[" + std::to_string(i) + "]";
    BodyPart part;
    std::string bone, shape = "box";
    if (!r.String(ej, p, "bone", bone) || !r.String(ej, p, "shape", shape, true) ||
        !r.Vec3(ej, p, "size", part.size) || !r.Vec3(ej, p, "center", part.center, true) ||
        !r.Vec3(ej, p, "euler", part.euler, true) || !r.String(ej, p, "color", part.color) ||
        !r.String(ej, p, "name", part.name, true))
      return false;
    // BuildBody indexes its bone table with this value, so an unknown name has to stop here.
    part.bone = sk.FindBone(bone);
    if (part.bone < 0) return r.Fail(p + ".bone", "unknown bone '" + bone + "'");
    if (!ShapeFrom(shape, part.shape)) return r.Fail(p + ".shape", "must be box, capsule, sphere or cylinder");
    if (std::none_of(out.colors.begin(), out.colors.end(), [&](auto& c) { return c.first == part.color; }))
      return r.Fail(p + ".color", "no colour '" + part.color + "' in colors");
    // The index tells unnamed extras on one bone apart, as in HeadExtra0 and HeadExtra1.
    if (part.name.empty()) part.name = bone + "Extra" + std::to_string(i);
    out.parts.push_back(part);
  }
  return true;
}

}  // namespace df
