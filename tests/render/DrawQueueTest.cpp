#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"

namespace {

using namespace df;

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

struct QueueFixture : ::testing::Test {
  Material red{"Red", {1, 0, 0, 1}}, green{"Green", {0, 1, 0, 1}}, glass{"Glass", {1, 1, 1, 0.4f}};
  const Mesh& cube = SharedPrimitiveMesh(PrimitiveType::Cube);
  const Mesh& sphere = SharedPrimitiveMesh(PrimitiveType::Sphere);
  RenderFrame frame;
  HeadlessRenderer renderer{{1280, 720}};
  void SetUp() override {
    glass.blend = BlendMode::Transparent;
    frame.camera.position = {0, 0, 0};
  }
};

TEST_F(QueueFixture, SameMeshAndMaterialMergeIntoOneInstancedBatch) {
  // Interleaved on purpose: sorting must bring like with like.
  for (int i = 0; i < 30; ++i) {
    frame.items.push_back({&cube, (i % 2) ? &red : &green, At({float(i % 5) - 2.0f, 0, 10.0f + i})});
    // Near enough that every sphere draws at full detail.
    frame.items.push_back({&sphere, &red, At({0, 1, 10.0f + i * 0.4f})});
  }
  renderer.Render(frame);
  const auto& s = renderer.stats();
  EXPECT_EQ(s.itemsVisible, 60);
  EXPECT_EQ(s.opaqueBatches, 3);
  int instances = 0;
  for (const DrawBatch& b : renderer.queue().opaque()) instances += int(b.instanceCount);
  EXPECT_EQ(instances, 60);
  // A mirrored copy winds the other way, so it needs a call of its own.
  frame.items.push_back({&sphere, &red, glm::scale(At({0, 2, 12}), {-1, 1, 1})});
  renderer.Render(frame);
  EXPECT_EQ(renderer.stats().opaqueBatches, 4);
  int mirrored = 0;
  for (const DrawBatch& b : renderer.queue().opaque()) mirrored += b.mirrored ? int(b.instanceCount) : 0;
  EXPECT_EQ(mirrored, 1);
}

TEST_F(QueueFixture, TransparentDrawsFarToNearAfterOpaqueAndCullingDropsOffscreen) {
  frame.items.push_back({&cube, &glass, At({0, 0, 5})});
  frame.items.push_back({&cube, &glass, At({0, 0, 20})});
  frame.items.push_back({&cube, &glass, At({0, 0, 12})});
  frame.items.push_back({&cube, &red, At({0, 0, -10})});    // behind the camera
  frame.items.push_back({&cube, &red, At({500, 0, 10})});   // far off to the side
  frame.items.push_back({&cube, &red, At({0, 0, 2000})});   // past the far plane
  frame.items.push_back({nullptr, &red, At({0, 0, 5})});    // no mesh: skipped
  renderer.Render(frame);
  const auto& q = renderer.queue();
  // One instanced call keeps instance order, so the sorted run merges.
  ASSERT_EQ(q.transparent().size(), 1u);
  std::vector<float> z;
  const DrawBatch& b = q.transparent()[0];
  for (std::uint32_t i = 0; i < b.instanceCount; ++i) z.push_back(q.instances()[b.firstInstance + i][3].z);
  EXPECT_EQ(z, (std::vector<float>{20, 12, 5}));
  EXPECT_EQ(renderer.stats().itemsCulled, 3);
  EXPECT_TRUE(q.opaque().empty());
}

TEST_F(QueueFixture, ShadowCastersIncludeOffscreenOpaqueNearTheViewOnly) {
  Material noCast = red;
  noCast.castShadows = false;
  frame.items.push_back({&cube, &red, At({0, 0, 10})});
  frame.items.push_back({&cube, &red, At({0, 0, -3})});   // just behind: can shade the view
  frame.items.push_back({&cube, &glass, At({0, 0, 8})});  // transparent casts nothing
  frame.items.push_back({&cube, &noCast, At({1, 0, 8})});
  frame.items.push_back({&cube, &red, At({0, 0, 900})});  // far beyond the shadow distance
  RenderPipelineSettings p;
  p.shadowDistance = 40;
  renderer.SetPipeline(p);
  renderer.Render(frame);
  EXPECT_EQ(renderer.stats().shadowCasters, 2);
  EXPECT_EQ(renderer.stats().shadowBatches, 1);
  frame.sun.shadowStrength = 0.0f;  // invisible shadows: skip the pass
  renderer.Render(frame);
  EXPECT_EQ(renderer.stats().shadowCasters, 0);
}

TEST_F(QueueFixture, InstancesSplitByTheLampsThatReachThem) {
  // Two lamps 20 m apart, 5 m of range; crates of one mesh and material along the street.
  frame.pointLights.push_back({{-10, 2, 20}, glm::vec4(1.0f), 5.0f});
  frame.pointLights.push_back({{10, 2, 20}, glm::vec4(1.0f), 5.0f});
  Material neon = red;
  neon.unlit = true;
  struct Case {
    glm::vec3 at;
    const Material* material;
    unsigned lights;
  };
  const Case cases[] = {
      {{-11, 0, 20}, &red, 0b01}, {{-9, 0, 21}, &red, 0b01},   // under the left lamp
      {{0, 0, 20}, &red, 0b00},                                // between: neither reaches
      {{10, 0, 22}, &red, 0b10},                               // under the right lamp
      {{10, 0, 20}, &neon, 0b00},                              // unlit: lamps change nothing
  };
  for (const Case& c : cases) frame.items.push_back({&cube, c.material, At(c.at)});
  // A wall long enough for both lamps.
  frame.items.push_back({&cube, &green, glm::scale(At({0, 0, 24}), glm::vec3(30, 4, 1))});
  renderer.Render(frame);
  const DrawQueue& q = renderer.queue();
  ASSERT_EQ(q.opaque().size(), 5u);
  for (const DrawBatch& b : q.opaque()) {
    for (std::uint32_t k = 0; k < b.instanceCount; ++k) {
      const glm::vec3 at(q.instances()[b.firstInstance + k][3]);
      if (b.material == &green) {
        EXPECT_EQ(b.pointLights, 0b11u) << "the wall";
        continue;
      }
      for (const Case& c : cases)
        if (c.at == at && c.material == b.material) EXPECT_EQ(b.pointLights, c.lights) << at.x << " " << at.z;
    }
  }
}

TEST_F(QueueFixture, UiRunsMergeNeighboursWithTheSameImageAndClip) {
  UiImage atlas, icon;
  UiDrawList ui;
  auto add = [&](const UiImage* img, bool clip, glm::vec4 rect, int tris) {
    UiBatch b;
    b.image = img;
    b.hasClip = clip;
    b.clipRect = rect;
    b.vertices.resize(std::size_t(tris) * 3 + 1);  // a stray vertex is not drawn
    ui.batches.push_back(b);
  };
  add(&atlas, false, {}, 2);
  add(&atlas, false, {}, 4);   // merges
  add(&icon, false, {}, 2);    // new image
  add(&icon, true, {0, 0, 10, 10}, 2);  // clip starts
  add(&icon, true, {0, 0, 10, 10}, 2);  // same clip merges
  add(nullptr, false, {}, 0);  // empty: skipped
  add(nullptr, false, {}, 2);
  frame.ui = &ui;
  renderer.Render(frame);
  const auto& runs = renderer.queue().uiRuns();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].vertexCount, 18u);
  EXPECT_EQ(runs[1].firstVertex, 18u);
  EXPECT_EQ(runs[2].batchCount, 2u);
  EXPECT_EQ(runs[3].firstBatch, 6u);
  EXPECT_EQ(renderer.stats().uiDrawCalls, 4);
  EXPECT_EQ(renderer.stats().drawCalls, 4);
}

TEST_F(QueueFixture, LargeSceneryDrawsAfterTheSmallThingsInFrontOfIt) {
  // A facade and its windows, a crate and the road, all one material: the depth test can
  // only spare the facade's hidden texels if the windows and the crate are drawn first.
  auto box = [](glm::vec3 p, glm::vec3 size) { return glm::scale(At(p), size); };
  frame.items.push_back({&cube, &red, box({0, 0, 30}, {20, 12, 1})});          // facade
  frame.items.push_back({&cube, &red, box({-3, 1, 29.4f}, {1, 1.5f, 0.2f})});  // window
  frame.items.push_back({&cube, &red, box({3, 1, 29.4f}, {1, 1.5f, 0.2f})});   // window
  frame.items.push_back({&cube, &red, box({0, -2, 8}, {1, 1, 1})});            // crate
  frame.items.push_back({&cube, &red, box({0, -3, 20}, {16, 0.2f, 40})});      // road
  renderer.Render(frame);
  const auto& q = renderer.queue();
  // Still one instanced call: instances draw in order, the small ones first, each group
  // near to far.
  ASSERT_EQ(q.opaque().size(), 1u);
  ASSERT_EQ(q.opaque()[0].instanceCount, 5u);
  std::vector<float> z;
  for (std::uint32_t i = 0; i < 5; ++i) z.push_back(q.instances()[q.opaque()[0].firstInstance + i][3].z);
  EXPECT_EQ(z, (std::vector<float>{8, 29.4f, 29.4f, 20, 30}));
  // A second material in between still keeps the large ones last.
  frame.items.push_back({&cube, &green, box({0, 0, 12}, {0.5f, 0.5f, 0.5f})});
  renderer.Render(frame);
  ASSERT_EQ(q.opaque().size(), 3u);
  EXPECT_EQ(q.opaque()[2].material, &red);
  EXPECT_EQ(q.opaque()[2].instanceCount, 2u);
}

TEST_F(QueueFixture, LargeSceneryBetweenCameraAndFocusIsDrawnSeeThrough) {
  // Camera 8 m behind and above a focus point at chest height, looking at it.
  frame.camera.position = {0, 4, -8};
  frame.camera.LookAt({0, 1.3f, 0});
  frame.camera.fadeOccluders = true;
  frame.camera.occlusionFocus = {0, 1.3f, 0};
  auto box = [](glm::vec3 p, glm::vec3 size) { return glm::scale(At(p), size); };
  frame.items.push_back({&cube, &red, box({0, 2.6f, -4}, {2.0f, 0.1f, 3.0f})});    // awning on the line: fades
  frame.items.push_back({&cube, &red, box({0, 2.6f, -4}, {0.3f, 0.3f, 0.3f})});    // small, on the line: solid
  frame.items.push_back({&cube, &green, box({6, 2.0f, -4}, {2.0f, 4.0f, 2.0f})});  // off to the side: solid
  frame.items.push_back({&cube, &green, box({0, -0.05f, 0}, {40, 0.1f, 40})});     // ground below the line: solid
  frame.items.push_back({&cube, &red, box({0, 1.2f, 0}, {0.45f, 0.6f, 0.25f})});  // the subject's torso: solid
  renderer.Render(frame);
  const auto& q = renderer.queue();
  EXPECT_EQ(renderer.stats().fadedOccluders, 1);
  ASSERT_EQ(q.transparent().size(), 1u);
  const Material* faded = q.transparent()[0].material;
  EXPECT_NE(faded, &red);
  EXPECT_TRUE(faded->transparent());
  EXPECT_FLOAT_EQ(faded->baseColor.a, kOccluderAlpha);
  EXPECT_EQ(red.blend, BlendMode::Opaque);  // the shared material is untouched
  int opaque = 0;
  for (const DrawBatch& b : q.opaque()) opaque += int(b.instanceCount);
  EXPECT_EQ(opaque, 4);

  // Without a focus nothing fades.
  frame.camera.fadeOccluders = false;
  renderer.Render(frame);
  EXPECT_EQ(renderer.stats().fadedOccluders, 0);
  EXPECT_TRUE(renderer.queue().transparent().empty());
}

TEST_F(QueueFixture, PiecesAttachedToAFadedOccluderFadeWithItAndNothingElse) {
  frame.camera.position = {0, 4, -8};
  frame.camera.LookAt({0, 1.3f, 0});
  frame.camera.fadeOccluders = true;
  frame.camera.occlusionFocus = {0, 1.3f, 0};
  auto box = [](glm::vec3 p, glm::vec3 size, std::uint32_t group, bool still = true) {
    DrawItem item;
    item.matrix = glm::scale(At(p), size);
    item.fadeGroup = group;
    item.still = still;
    return item;
  };
  struct Case {
    const char* what;
    DrawItem item;
    bool faded;
  };
  std::vector<Case> cases = {
      {"awning on the line", box({1, 2.6f, -4}, {4, 0.1f, 3}, 1), true},
      {"its sign, off the line", box({1.8f, 2.1f, -4}, {1.2f, 0.9f, 0.1f}, 1), true},
      {"the neighbour's sign touching it", box({-1.8f, 2.1f, -4}, {1.2f, 0.9f, 0.1f}, 2), false},
      {"a piece of the same object far away", box({10, 2, 10}, {1, 1, 1}, 1), false},
      {"a larger piece it leans on", box({3.1f, 3, -4}, {0.2f, 6, 8}, 1), false},
      {"a small box on the line, metres away", box({0, 2.6f, -4.8f}, {0.3f, 0.3f, 0.3f}, 0), false},
  };
  auto fadedAt = [&](glm::vec3 p) {
    const auto& q = renderer.queue();
    for (const DrawBatch& b : q.transparent())
      for (std::uint32_t i = 0; i < b.instanceCount; ++i)
        if (glm::vec3(q.instances()[b.firstInstance + i][3]) == p) return true;
    return false;
  };
  for (Case& c : cases) {
    c.item.mesh = &cube;
    c.item.material = &red;
    frame.items.push_back(c.item);
  }
  renderer.Render(frame);
  for (const Case& c : cases) EXPECT_EQ(fadedAt(glm::vec3(c.item.matrix[3])), c.faded) << c.what;
  EXPECT_EQ(renderer.stats().fadedOccluders, 2);

  // A crate right at the lens fills much of the picture: it fades though it is small, but
  // something moving there (a character) stays solid.
  const glm::vec3 lens = frame.camera.position + frame.camera.forward() * 2.5f;
  DrawItem crate = box(lens, {0.8f, 0.8f, 0.8f}, 0);
  crate.mesh = &cube;
  crate.material = &green;
  frame.items.push_back(crate);
  renderer.Render(frame);
  EXPECT_TRUE(fadedAt(lens));
  frame.items.back().still = false;
  renderer.Render(frame);
  EXPECT_FALSE(fadedAt(lens));

  // A low camera's wedge passes just over the street: the street and its markings stay
  // solid, a kerb-high box across the bottom of the view still fades.
  frame.items.clear();
  frame.camera.position = {0, 1.27f, -3.2f};
  frame.camera.LookAt({0, 1.3f, 0});
  DrawItem street = box({0, -0.05f, 0}, {12, 0.1f, 180}, 1);
  DrawItem dash = box({0, 0.005f, -1.5f}, {0.18f, 0.01f, 1.6f}, 1);
  DrawItem kerb = box({0, 0.4f, -1.5f}, {3, 0.8f, 0.3f}, 0);
  for (DrawItem* item : {&street, &dash, &kerb}) {
    item->mesh = &cube;
    item->material = &red;
    frame.items.push_back(*item);
  }
  renderer.Render(frame);
  EXPECT_FALSE(fadedAt(glm::vec3(street.matrix[3])));
  EXPECT_FALSE(fadedAt(glm::vec3(dash.matrix[3])));
  EXPECT_TRUE(fadedAt(glm::vec3(kerb.matrix[3])));
}

TEST(RenderPipelineSettings, OutOfRangeValuesAreBroughtBack) {
  RenderPipelineSettings s;
  s.renderScale = 0.0f;
  s.msaaSampleCount = 3;
  s.shadowResolution = 100000;
  RenderPipelineSettings t = s.Sanitized();
  EXPECT_EQ(t.renderScale, 1.0f);
  EXPECT_EQ(t.msaaSampleCount, 2);
  EXPECT_EQ(t.shadowResolution, 4096);
  HeadlessRenderer r({1000, 500});
  RenderPipelineSettings half;
  half.renderScale = 0.5f;
  r.SetPipeline(half);
  RenderFrame f;
  r.Render(f);
  EXPECT_EQ(r.sceneSize(), glm::ivec2(500, 250));
  EXPECT_FALSE(r.SaveScreenshot("x.png").ok);
}

TEST(RenderPipelineSettings, SoftwareRasteriserCapsFillButKeepsShadows) {
  RenderPipelineSettings high;
  high.renderScale = 1.0f;
  high.msaaSampleCount = 4;
  high.shadows = true;
  high.shadowResolution = 2048;
  RenderPipelineSettings s = high.ForSoftwareRasteriser();
  EXPECT_EQ(s.renderScale, RenderPipelineSettings::kSoftwareMaxRenderScale);
  EXPECT_EQ(s.msaaSampleCount, 1);
  EXPECT_TRUE(s.shadows);
  EXPECT_EQ(s.shadowResolution, RenderPipelineSettings::kSoftwareMaxShadowResolution);
  EXPECT_TRUE(s.softShadows);
  EXPECT_EQ(s.shadowUpdateInterval, RenderPipelineSettings::kSoftwareMinShadowUpdateInterval);
  RenderPipelineSettings low;
  low.renderScale = 0.5f;
  low.shadowResolution = 256;
  EXPECT_EQ(low.ForSoftwareRasteriser().shadowResolution, 256);  // already below the cap
  // The scale is a share of the pipeline's own, so the shipped low (0.75) stays below
  // medium and high (1.0); never under the smallest target.
  for (auto [asked, drawn] : {std::pair{2.0f, 0.5f}, {1.0f, 0.5f}, {0.75f, 0.375f}, {0.5f, 0.25f}, {0.25f, 0.25f}}) {
    low.renderScale = asked;
    EXPECT_EQ(low.ForSoftwareRasteriser().renderScale, drawn) << asked;
  }

  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader",
                           "Software Rasterizer"})
    EXPECT_TRUE(IsSoftwareRasteriser(name)) << name;
  for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600", "Mali-G78", ""})
    EXPECT_FALSE(IsSoftwareRasteriser(name)) << name;
}

// A two-level mesh: `fine` with a stand-in drawn below `below` of the view's height.
struct DetailPair {
  std::shared_ptr<Mesh> fine = std::make_shared<Mesh>(CreatePrimitiveMesh(PrimitiveType::Sphere, 16));
  std::shared_ptr<Mesh> coarse = std::make_shared<Mesh>(CreatePrimitiveMesh(PrimitiveType::Sphere, 6));
  explicit DetailPair(float below) { fine->AddLod(coarse, below); }
};

TEST_F(QueueFixture, PartsScaledToNothingAreNeitherDrawnNorCastShadows) {
  struct Case {
    glm::vec3 scale;
    bool drawn;
  } cases[] = {
      {{0, 0, 0}, false},     // hidden armour: the joint scaled to zero
      {{1e-7f, 0, 0}, false},
      {{0, 2, 0}, false},     // a line has no area either
      {{1, 0, 1}, true},      // flat but with area: a decal-thin box still shows
      {{0.001f, 0.001f, 0.001f}, true},
  };
  RenderPipelineSettings p;
  p.shadowDistance = 40;
  renderer.SetPipeline(p);
  frame.sun.enabled = true;
  frame.sun.shadows = true;
  frame.sun.shadowStrength = 1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
    frame.items.clear();
    frame.items.push_back({&cube, &red, glm::scale(At({0, 0, 5}), c.scale)});
    renderer.Render(frame);
    EXPECT_EQ(renderer.stats().itemsVisible, c.drawn ? 1 : 0);
    EXPECT_EQ(renderer.stats().itemsCollapsed, c.drawn ? 0 : 1);
    EXPECT_EQ(renderer.stats().shadowCasters, c.drawn ? 1 : 0);
    EXPECT_EQ(renderer.stats().triangles, c.drawn ? 12 : 0);
  }
}

TEST_F(QueueFixture, SmallOnScreenDrawsTheLowerDetailEverywhereItIsDrawn) {
  DetailPair sphere(0.1f);  // a sphere of radius ~0.87 spans 0.1 of a 60 degree view at ~26 m
  RenderPipelineSettings p;
  p.shadowDistance = 100;
  renderer.SetPipeline(p);
  frame.sun.enabled = true;
  frame.sun.shadows = true;
  frame.sun.shadowStrength = 1.0f;
  frame.outlines.push_back({});
  auto draw = [&](float z) {
    frame.items.clear();
    frame.items.push_back({sphere.fine.get(), &red, At({0, 0, z}), 0});
    renderer.Render(frame);
    const auto& q = renderer.queue();
    EXPECT_EQ(q.opaque().size(), 1u);
    EXPECT_EQ(q.shadowCasters().size(), 1u);
    EXPECT_EQ(q.outlined().size(), 1u);
    const Mesh* drawn = q.opaque().empty() ? nullptr : q.opaque()[0].mesh;
    // Shadow and outline follow what the scene pass draws.
    EXPECT_EQ(q.shadowCasters().empty() ? nullptr : q.shadowCasters()[0].mesh, drawn);
    EXPECT_EQ(q.outlined().empty() ? nullptr : q.outlined()[0].mesh, drawn);
    return drawn;
  };
  EXPECT_EQ(draw(10), sphere.fine.get());
  EXPECT_EQ(renderer.stats().itemsAtLowerDetail, 0);
  EXPECT_EQ(draw(40), sphere.coarse.get());
  EXPECT_EQ(renderer.stats().itemsAtLowerDetail, 1);
  EXPECT_EQ(renderer.stats().triangles, std::int64_t(sphere.coarse->triangles().size() / 3));
  // By distance, not depth: turning until it sits at the edge of the view keeps its detail.
  frame.camera.rotation = glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0));
  EXPECT_EQ(draw(40), sphere.coarse.get());
  frame.camera.rotation = glm::quat(1, 0, 0, 0);
  // From inside its own sphere the full mesh is drawn whatever the sizes say.
  frame.camera.position = {0, 0, 39.5f};
  EXPECT_EQ(draw(40), sphere.fine.get());
}

TEST(MeshDetail, TheCoarsestVersionBelowItsSizeIsChosenAndCopiesShareThem) {
  Mesh fine = CreatePrimitiveMesh(PrimitiveType::Sphere, 16);
  auto mid = std::make_shared<Mesh>(CreatePrimitiveMesh(PrimitiveType::Sphere, 10));
  auto coarse = std::make_shared<Mesh>(CreatePrimitiveMesh(PrimitiveType::Sphere, 6));
  fine.AddLod(mid, 0.2f);
  fine.AddLod(coarse, 0.05f);
  EXPECT_EQ(&fine.ForScreenSize(0.5f), &fine);
  EXPECT_EQ(&fine.ForScreenSize(0.2f), &fine);
  EXPECT_EQ(&fine.ForScreenSize(0.1f), mid.get());
  EXPECT_EQ(&fine.ForScreenSize(0.01f), coarse.get());
  Mesh copy = fine;
  EXPECT_EQ(&copy.ForScreenSize(0.01f), coarse.get());
  copy.Clear();
  EXPECT_TRUE(copy.lods().empty()) << "a cleared mesh is a new shape";
  EXPECT_EQ(fine.lods().size(), 2u);
}

TEST(MeshDetail, RoundBuiltInShapesStandInWithinAPixelAndBoxesHaveNone) {
  EXPECT_TRUE(SharedPrimitiveMesh(PrimitiveType::Cube).lods().empty());
  EXPECT_TRUE(SharedPrimitiveMesh(PrimitiveType::Plane).lods().empty());
  for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule, PrimitiveType::Cone}) {
    const Mesh& m = SharedPrimitiveMesh(t);
    ASSERT_EQ(m.lods().size(), 1u) << m.name;
    const MeshLod& l = m.lods()[0];
    EXPECT_LT(l.mesh->triangles().size() * 10, m.triangles().size() * 6) << m.name;
    // An eight-sided ring of radius 0.5 strays 3.8 cm; at the switch the bounding sphere
    // spans `size` of 720 lines, so the stray is a pixel.
    const float stray = 0.5f * (1.0f - std::cos(glm::pi<float>() / 8.0f));
    const float pixels = stray / (2.0f * glm::length(m.bounds().extents)) * l.belowScreenSize * 720.0f;
    EXPECT_NEAR(pixels, 1.0f, 1e-3f) << m.name;
  }
}

}  // namespace
