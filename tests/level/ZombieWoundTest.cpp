// The shipped zombies' wounds: a raw ball at each joint a limb comes off at (shoulders,
// elbows, neck) sits inside the next limb's own joint ball while the limb is on, so no red
// shows through, and outside the stump's end ball, so it shows once the limb is shot away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "app/GameRuntime.h"
#include "engine/render/MeshRenderer.h"

namespace {

df::Transform* FindDeep(df::Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t;
  for (df::Transform* c : t.children())
    if (df::Transform* f = FindDeep(*c, name)) return f;
  return nullptr;
}

// Farthest and nearest hits of a ray from `origin` on a piece's mesh, in world space.
struct Hits {
  float nearest = std::numeric_limits<float>::infinity();
  float farthest = 0.0f;
};

Hits Cast(const df::Transform& piece, const glm::vec3& origin, const glm::vec3& dir) {
  Hits h;
  const df::Mesh* mesh = piece.gameObject().GetComponent<df::MeshRenderer>()->sharedMesh();
  const glm::mat4& m = piece.localToWorldMatrix();
  const auto& v = mesh->vertices();
  const auto& t = mesh->triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec3 a = glm::vec3(m * glm::vec4(v[t[i]], 1)), b = glm::vec3(m * glm::vec4(v[t[i + 1]], 1)),
                    c = glm::vec3(m * glm::vec4(v[t[i + 2]], 1));
    const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) continue;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    const glm::vec3 q = glm::cross(s, e1);
    const float w = glm::dot(dir, q) / det;
    if (u < 0 || w < 0 || u + w > 1) continue;
    const float d = glm::dot(e2, q) / det;
    if (d <= 0) continue;
    h.nearest = std::min(h.nearest, d);
    h.farthest = std::max(h.farthest, d);
  }
  return h;
}

struct Joint {
  const char* stump;  // the wound, on the parent bone
  const char* child;  // the limb that comes off
  const char* parent;  // what is left
};

TEST(ZombieWounds, HiddenWhileTheLimbIsOnAndShownOnceItIsOff) {
  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-wound-test";
  df::Engine engine(o);
  GameRuntime runtime(engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(320, 180)), {320, 180},
                      nullptr);
  engine.scenes.LoadScene("CharacterLineup");
  engine.RunFrame(1.0f / 60.0f);
  const Joint joints[] = {{"LeftUpperArmStump", "LeftLowerArmPart", "LeftUpperArmPart"},
                          {"RightUpperArmStump", "RightLowerArmPart", "RightUpperArmPart"},
                          {"LeftShoulderStump", "LeftUpperArmPart", "LeftShoulderPart"},
                          {"RightShoulderStump", "RightUpperArmPart", "RightShoulderPart"},
                          {"NeckStump", "HeadPart", "NeckPart"}};
  for (const char* zombie : {"Zombie", "ZombieFat"}) {
    df::GameObject* root = engine.world.Find(zombie);
    ASSERT_NE(root, nullptr) << zombie;
    df::Transform* body = FindDeep(root->transform(), "ZombieBody");
    ASSERT_NE(body, nullptr);
    for (const Joint& j : joints) {
      SCOPED_TRACE(std::string(zombie) + " " + j.stump);
      df::Transform* stump = FindDeep(*body, j.stump);
      df::Transform* child = FindDeep(*body, j.child);
      df::Transform* parent = FindDeep(*body, j.parent);
      ASSERT_TRUE(stump && child && parent);
      // From the wound's middle (the joint, or just above it on the neck).
      const glm::vec3 centre =
          stump->TransformPoint(stump->gameObject().GetComponent<df::MeshRenderer>()->sharedMesh()->bounds().center);
      const glm::vec3 along = glm::normalize(child->parent()->position() - parent->parent()->position());
      int shown = 0, away = 0;
      for (int k = 0; k < 200; ++k) {
        // Directions spread over the sphere (a golden-angle spiral).
        const float y = 1.0f - 2.0f * (float(k) + 0.5f) / 200.0f, r = std::sqrt(1 - y * y), a = 2.39996f * float(k);
        const glm::vec3 dir = glm::normalize(glm::vec3(r * std::cos(a), y, r * std::sin(a)));
        const Hits wound = Cast(*stump, centre, dir);
        ASSERT_GT(wound.farthest, 0.0f) << "the wound is not round the joint";
        EXPECT_LT(wound.farthest, Cast(*child, centre, dir).nearest) << "red shows through the limb";
        if (glm::dot(dir, along) > 0.5f) {
          ++away;
          if (wound.farthest > Cast(*parent, centre, dir).farthest) ++shown;
        }
      }
      // Seen from the lost limb's side, the wound covers the stump's end.
      EXPECT_GT(away, 0);
      EXPECT_GT(shown, away * 3 / 4);
    }
  }
  engine.Shutdown();
}

}  // namespace
