#pragma once
// What a character's body looks like: overall proportions, colours by region and extra
// pieces (helmets, masks, vests, bellies). The skeleton is shared; a body only scales and
// dresses it, so every clip plays on every body.
#include <string>
#include <vector>
#include <glm/glm.hpp>
#include "engine/anim/AnimJson.h"
#include "engine/anim/Skeleton.h"

namespace df {

enum class PartShape { Box, Capsule, Sphere, Cylinder };

struct BodyPart {
  std::string name;       // object name; empty: "<bone>Part"
  int bone = -1;
  PartShape shape = PartShape::Box;
  glm::vec3 size{0.1f};   // full extents in the bone's frame
  glm::vec3 center{0.0f}; // in the bone's frame
  glm::vec3 euler{0.0f};
  std::string color;      // a region name of `colors`
};

struct BodyDescription {
  std::string name;
  float height = 1.0f;  // scales every bone offset
  float girth = 1.0f;   // scales the thickness of limbs and torso
  float belly = 0.0f;   // extra torso depth, for the fat zombie
  bool shortSleeves = false;
  std::vector<std::pair<std::string, glm::vec4>> colors;  // skin, top, bottom, shoes, hair, gear...
  std::vector<BodyPart> parts;  // one per bone, then the extras

  glm::vec4 Color(const std::string& region) const;
  // The body's rest offset of each bone, in the parent's frame.
  std::vector<glm::vec3> restPositions;

  // {"name", "height", "girth", "belly", "shortSleeves", "colors": {region: [r,g,b]},
  //  "extras": [{"bone", "shape", "size", "center", "euler", "color", "name"}]}
  static bool FromJson(const Json& j, const std::string& file, const Skeleton& skeleton,
                       BodyDescription& out, AnimError& err);
};

}  // namespace df
