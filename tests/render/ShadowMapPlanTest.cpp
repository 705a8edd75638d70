// Where the shadow map lies and which of its casters are redrawn, run through the headless
// renderer, which counts the shadow draws the GL renderer issues.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowMapPlan.h"

namespace {

using namespace df;

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

TEST(ShadowCoverage, KeepsItsPlaceWhileTheViewStaysInsideAndHoldsTheViewAfterEveryMove) {
  const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
  const float r = 40.0f;
  ShadowCoverage cover;
  ASSERT_TRUE(cover.Update(sun, {0, 0, 0, r}, 512));
  EXPECT_EQ(cover.mapSize, ShadowCoverage::MapSizeFor(512));
  EXPECT_GT(cover.mapSize, 512);  // wider at the same texel size
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius;
    glm::vec3 sunDirection;
    bool moves;
  };
  const Case cases[] = {
      {"a step", {0.5f, 0, 0.5f}, r, sun, false},
      {"a few metres", {4, 0, 3}, r, sun, false},
      {"out past the margin", {30, 0, 0}, r, sun, true},
      {"back a little", {26, 0, 1}, r, sun, false},
      {"a wider view", {26, 0, 1}, r * 1.3f, sun, true},
      {"a much narrower view", {26, 0, 1}, r * 0.5f, sun, true},
      {"the sun turns", {26, 0, 1}, r * 0.5f, glm::normalize(glm::vec3(-0.3f, -1.0f, 0.2f)), true},
  };
  for (const Case& c : cases) {
    const std::uint64_t revision = cover.revision;
    EXPECT_EQ(cover.Update(c.sunDirection, glm::vec4(c.centre, c.radius), 512), c.moves) << c.what;
    EXPECT_EQ(cover.revision != revision, c.moves) << c.what;
    // Whatever happened, the sphere lies inside the lit box: its centre and its extremes
    // along the light axes project inside the map.
    const glm::mat4 m = cover.LightViewProj();
    const glm::mat3 axes = glm::transpose(glm::mat3(cover.view));  // light x, y, z in the world
    for (int a = 0; a < 3; ++a) {
      for (float s : {-1.0f, 1.0f}) {
        const glm::vec4 p = m * glm::vec4(c.centre + axes[a] * (s * c.radius * 0.999f), 1.0f);
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(p[k]), 1.0f) << c.what << " axis " << a;
      }
    }
    // Casters anywhere over the map are gathered.
    const glm::vec4 casters = cover.CasterSphere();
    EXPECT_LE(glm::distance(glm::vec3(casters), c.centre) + c.radius, casters.w + 1e-3f) << c.what;
  }
}

struct PlanFixture : ::testing::Test {
  Material grey{"Grey", {0.5f, 0.5f, 0.5f, 1}};
  const Mesh& cube = SharedPrimitiveMesh(PrimitiveType::Cube);
  const Mesh& sphere = SharedPrimitiveMesh(PrimitiveType::Sphere);
  RenderFrame frame;
  HeadlessRenderer renderer{{1280, 720}};
  void SetUp() override {
    frame.camera.position = {0, 2, -8};
    RenderPipelineSettings p;
    p.shadowUpdateInterval = 2;
    renderer.SetPipeline(p);
    // Still scenery: two walls; moving: a character's sphere.
    for (float x : {-3.0f, 3.0f}) {
      DrawItem wall{&cube, &grey, At({x, 0, 6})};
      wall.still = true;
      frame.items.push_back(wall);
    }
    frame.items.push_back({&sphere, &grey, At({0, 0, 5})});
  }
  int ShadowDraws() {
    renderer.Render(frame);
    return renderer.stats().shadowBatches;
  }
};

TEST_F(PlanFixture, KeptMapsIssueNoDrawsAndOnlyWhatChangedIsRedrawn) {
  EXPECT_EQ(ShadowDraws(), 2) << "first frame: the walls' map and the character over it";
  const int drawCalls = renderer.stats().drawCalls;
  EXPECT_EQ(ShadowDraws(), 0) << "nothing moved";
  EXPECT_EQ(renderer.stats().drawCalls, drawCalls - 2) << "a kept map counts no draw calls";

  // The character walks: its shadow is redrawn every second frame, the walls' never.
  std::vector<int> draws;
  for (int i = 1; i <= 6; ++i) {
    frame.items[2].matrix = At({0.1f * float(i), 0, 5});
    draws.push_back(ShadowDraws());
  }
  EXPECT_EQ(draws, (std::vector<int>{1, 0, 1, 0, 1, 0}));

  // A wall knocked aside (no longer still, then still at its new place) redraws the walls'
  // map, and the character's shadow over it, each time the still set changes.
  frame.items[0].still = false;
  frame.items[0].matrix = At({-4, 0, 6});
  EXPECT_EQ(ShadowDraws(), 3) << "one wall left in the still map, the other now moving with the character";
  frame.items[0].still = true;
  EXPECT_EQ(ShadowDraws(), 2);
  EXPECT_EQ(ShadowDraws(), 0);

  // The camera walks off the map: everything is drawn at the new place.
  frame.camera.position = {0, 2, 60};
  EXPECT_EQ(ShadowDraws(), 2);
}

TEST_F(PlanFixture, NoShadowsNoDraws) {
  RenderPipelineSettings p;
  p.shadows = false;
  renderer.SetPipeline(p);
  EXPECT_EQ(ShadowDraws(), 0);
  EXPECT_EQ(renderer.stats().shadowCasters, 0);
}

}  // namespace
