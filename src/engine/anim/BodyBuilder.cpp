/*
 * Creates a skeleton's bones as nested objects and hangs a body's mesh pieces on them, either live
 * in the world or as template JSON. BuildBody and BuildLoosePiece go through the bones once in
 * index order and look up the parent's transform in a table, so parents must have lower indices
 * than their children. Live pieces go through AddPiece, which uses MeshScale to fit a primitive to
 * the part's extents; BodyTemplateJson repeats that placement as numbers and has to stay in step
 * with it. Body runs BuildBody on waking.
 */
#include "engine/anim/BodyBuilder.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Pose.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#if DAYFALL_ANIM_HAS_RENDER
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#endif

namespace df {

DF_COMPONENT_IMPL(Body)

namespace {

#if DAYFALL_ANIM_HAS_RENDER
std::shared_ptr<const Mesh> Primitive(PartShape s) {
  PrimitiveType t = PrimitiveType::Cube;
  switch (s) {
    case PartShape::Box: t = PrimitiveType::Cube; break;
    case PartShape::Capsule: t = PrimitiveType::Capsule; break;
    case PartShape::Sphere: t = PrimitiveType::Sphere; break;
    case PartShape::Cylinder: t = PrimitiveType::Cylinder; break;
  }
  // The shared primitive lives for the program; the pointer owns nothing.
  return std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>{}, &SharedPrimitiveMesh(t));
}

// One material per body and region, shared by every character of that body.
std::shared_ptr<Material> RegionMaterial(const BodyDescription& body, const std::string& region) {
  // Keyed by body name and region, so the colour is read only when the pair is first asked for,
  // and a change to a returned material shows on all users of it.
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<Material>> cache;
  auto& m = cache[{body.name, region}];
  if (!m) m = std::make_shared<Material>(body.name + "/" + region, Color::FromVec(body.Color(region)));
  return m;
}
#endif

Vec3 MeshScale(const BodyPart& p) {
  // Capsules and cylinders are 2 high and 1 across; cubes and spheres 1.
  if (p.shape == PartShape::Capsule || p.shape == PartShape::Cylinder) {
    // Halves the long axis because the mesh is 2 high. A capsule of size (0.4, 0.1, 0.1) gives
    // (0.1, 0.2, 0.1) and is turned onto X afterwards.
    glm::vec3 s = p.size;
    // The long axis is the mesh's Y; parts along X turn in AddPiece.
    if (s.x > s.y && s.x >= s.z) return {s.y, s.x * 0.5f, s.z};
    return {s.x, s.y * 0.5f, s.z};
  }
  return p.size;
}

GameObject* AddPiece(World& world, Transform& bone, const BodyDescription& body, const BodyPart& p) {
  GameObject* go = world.CreateGameObject(p.name, &bone);
  // A long part along X is turned a quarter about Z, under the same test as MeshScale, since the
  // scale has already swapped its axes. Multiplying on the right applies the turn before the
  // part's own rotation.
  Quat r = EulerDegrees(p.euler);
  if ((p.shape == PartShape::Capsule || p.shape == PartShape::Cylinder) && p.size.x > p.size.y && p.size.x >= p.size.z)
    r = r * glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
  go->transform().SetLocalPositionAndRotation(p.center, r);
  go->transform().SetLocalScale(MeshScale(p));
#if DAYFALL_ANIM_HAS_RENDER
  MeshRenderer* mr = go->AddComponent<MeshRenderer>();
  mr->SetMesh(Primitive(p.shape));
  mr->SetSharedMaterial(RegionMaterial(body, p.color));
#endif
  return go;
}

}  // namespace

Transform* BuildBody(GameObject& root, const Skeleton& sk, const BodyDescription& body) {
  World& world = root.world();
  std::vector<Transform*> bones(sk.BoneCount(), nullptr);
  for (int b = 0; b < sk.BoneCount(); ++b) {
    // A negative parent marks a root bone, which hangs directly under the given object.
    Transform* parent = sk.bones[b].parent < 0 ? &root.transform() : bones[sk.bones[b].parent];
    GameObject* go = world.CreateGameObject(sk.bones[b].name, parent);
    go->transform().SetLocalPositionAndRotation(body.restPositions[b], sk.bones[b].restRotation);
    bones[b] = &go->transform();
  }
  for (const BodyPart& p : body.parts) AddPiece(world, *bones[p.bone], body, p);
  return bones.empty() ? nullptr : bones[0];
}

GameObject* BuildLoosePiece(Transform& parent, const Skeleton& sk, const BodyDescription& body,
                            const std::string& bone, const std::string& name) {
  // Checked before anything is created, so an unknown bone leaves no empty object behind.
  int b0 = sk.FindBone(bone);
  if (b0 < 0) return nullptr;
  World& world = parent.gameObject().world();
  GameObject* piece = world.CreateGameObject(name, &parent);
  // The piece keeps the limb's rest shape: a bone chain of its own, rooted at the piece.
  std::vector<Transform*> made(sk.BoneCount(), nullptr);
  // Starting at b0 is enough, since the bones below it have higher indices.
  for (int b = b0; b < sk.BoneCount(); ++b) {
    if (!sk.IsInSubtree(b, b0)) continue;
    Transform* p = b == b0 ? &piece->transform() : made[sk.bones[b].parent];
    GameObject* go = world.CreateGameObject(sk.bones[b].name + "Loose", p);
    // The first bone sits at the piece's origin, so the piece's own transform places the limb by
    // its joint; the bones below keep their rest offsets.
    go->transform().SetLocalPosition(b == b0 ? Vec3(0.0f) : body.restPositions[b]);
    made[b] = &go->transform();
  }
  // A filled entry marks a bone in the subtree, so extras on those bones are copied as well.
  for (const BodyPart& p : body.parts)
    if (made[p.bone]) AddPiece(world, *made[p.bone], body, p);
  piece->SetActive(false);
  return piece;
}

Json BodyTemplateJson(const Skeleton& sk, const BodyDescription& body) {
  // Rounded so the data reads (and diffs) as written numbers.
  auto round = [](double v) {
    // Keeps four decimals; a small negative such as -0.00001 rounds to -0, which the test turns
    // into 0.
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
  };
  auto vec = [&](const glm::vec3& v) { return Json::array({round(v.x), round(v.y), round(v.z)}); };
  auto meshName = [](PartShape s) {
    switch (s) {
      case PartShape::Box: return "Cube";
      case PartShape::Capsule: return "Capsule";
      case PartShape::Sphere: return "Sphere";
      case PartShape::Cylinder: return "Cylinder";
    }
    return "Cube";
  };
  std::vector<Json> nodes(sk.BoneCount());
  for (int b = 0; b < sk.BoneCount(); ++b) {
    nodes[b] = Json::object();
    nodes[b]["name"] = sk.bones[b].name;
    nodes[b]["position"] = vec(body.restPositions[b]);
    nodes[b]["children"] = Json::array();
  }
  for (const BodyPart& p : body.parts) {
    // Must match AddPiece, with the quarter turn folded into the written Euler angles.
    Quat r = EulerDegrees(p.euler);
    if ((p.shape == PartShape::Capsule || p.shape == PartShape::Cylinder) && p.size.x > p.size.y && p.size.x >= p.size.z)
      r = r * glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
    glm::vec4 c = body.Color(p.color);
    Json piece = {{"name", p.name},
                  {"position", vec(p.center)},
                  {"rotation", vec(ToEulerDegrees(r))},
                  {"scale", vec(MeshScale(p))},
                  {"components", Json::array({{{"component", "MeshRenderer"},
                                               {"mesh", meshName(p.shape)},
                                               {"materials", Json::array({{{"name", body.name + "/" + p.color},
                                                                          {"baseColor", Json::array({round(c.x), round(c.y), round(c.z), round(c.w)})}}})}}})}};
    nodes[p.bone]["children"].push_back(piece);
  }
  // Children after their own pieces, deepest first so each is complete when attached.
  for (int b = sk.BoneCount() - 1; b > 0; --b) {
    // push_back copies the node, so anything added to nodes[b] afterwards would be lost.
    Json& parent = nodes[sk.bones[b].parent]["children"];
    parent.push_back(nodes[b]);
  }
  // Bones were appended in reverse; put them back in skeleton order after the pieces.
  std::function<void(Json&)> order = [&](Json& n) {
    Json& ch = n["children"];
    std::vector<Json> pieces, bones;
    // Only pieces have a components key, which is how they are told from bones.
    for (Json& c : ch) (c.contains("components") ? pieces : bones).push_back(c);
    std::reverse(bones.begin(), bones.end());
    ch = Json::array();
    for (Json& c : pieces) ch.push_back(c);
    for (Json& c : bones) {
      order(c);
      ch.push_back(c);
    }
  };
  order(nodes[0]);
  return nodes[0];
}

void Body::Awake() {
  AnimationLibrary* lib = AnimationLibrary::Current();
  if (!lib || body.empty()) return;
  const Skeleton& sk = lib->skeleton();
  // Finding the skeleton's first bone under this object means the tree already exists, for
  // instance from a template, so a second one is not built.
  if (!sk.bones.empty() && transform().Find(sk.bones[0].name)) return;
  BuildBody(gameObject(), sk, lib->Body(body));
}

}  // namespace df
