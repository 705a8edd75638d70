// World rotation and scale are cached with the world matrix: whatever moves up the chain, what
// a transform reports is what the chain's product gives.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

using df::Quat;
using df::Vec3;

void ExpectQuat(const Quat& a, const Quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

TEST(TransformCache, ChildWorldValuesFollowEveryChangeUpTheChain) {
  df::Engine engine;
  df::Transform* chain[4];
  df::Transform* parent = nullptr;
  for (int i = 0; i < 4; ++i) {
    chain[i] = &engine.world.CreateGameObject("Link", parent)->transform();
    chain[i]->SetLocalPosition({0, 1, 0});
    chain[i]->SetLocalEulerAngles({0, 30, 0});
    parent = chain[i];
  }
  df::Transform& tip = *chain[3];
  auto expected = [&] {
    Quat q{1, 0, 0, 0};
    Vec3 s{1.0f};
    for (df::Transform* t : chain) {
      q = glm::normalize(q * t->localRotation());
      s *= t->localScale();
    }
    return std::make_pair(q, s);
  };
  // Read once so the caches are warm, then change links one by one.
  ExpectQuat(tip.rotation(), expected().first);
  struct Change {
    const char* what;
    void (*apply)(df::Transform**);
  } changes[] = {
      {"root turned", [](df::Transform** c) { c[0]->SetLocalEulerAngles({10, 80, 0}); }},
      {"middle scaled", [](df::Transform** c) { c[1]->SetLocalScale({2, 1, 3}); }},
      {"middle turned in world space", [](df::Transform** c) { c[2]->SetRotation(df::math::Euler(0, -45, 20)); }},
      {"middle re-parented to the root", [](df::Transform** c) { c[2]->SetParent(c[0], false); }},
  };
  for (const Change& ch : changes) {
    ch.apply(chain);
    if (chain[2]->parent() == chain[0]) {
      // The chain is now 0 → 2 → 3.
      Quat q = glm::normalize(glm::normalize(chain[0]->localRotation() * chain[2]->localRotation()) *
                              chain[3]->localRotation());
      ExpectQuat(tip.rotation(), q);
      const Vec3 s = chain[0]->localScale() * chain[2]->localScale() * chain[3]->localScale();
      EXPECT_NEAR(glm::length(tip.lossyScale() - s), 0.0f, 1e-5f) << ch.what;
      continue;
    }
    const auto [q, s] = expected();
    ExpectQuat(tip.rotation(), q);
    EXPECT_NEAR(glm::length(tip.lossyScale() - s), 0.0f, 1e-5f) << ch.what;
    // The matrix agrees with the rotation it was cached beside.
    const Vec3 f = tip.TransformDirection({0, 0, 1});
    const Vec3 m = glm::normalize(Vec3(tip.localToWorldMatrix() * glm::vec4(0, 0, 1, 0)));
    if (s.x == s.y && s.y == s.z) EXPECT_NEAR(glm::length(f - m), 0.0f, 1e-4f) << ch.what;
  }
}

}  // namespace
