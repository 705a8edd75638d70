// Renders small scenes through the off-screen video driver and reads pixels back at
// spots whose colour follows from the lighting rules, not from a stored image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image.h>

#include "engine/render/ColorGrade.h"
#include "engine/render/DebugLines.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"

namespace {

using namespace df;

constexpr int kW = 640, kH = 360;

glm::mat4 Trs(glm::vec3 p, glm::vec3 s = glm::vec3(1.0f)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), p), s);
}

class GlRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.vsync = false;
    cfg.hidden = true;
    WindowOpenResult res;
    window = OpenWindow(cfg, res).release();
    if (!window) {
      openError = res.message;
      return;
    }
    auto made = CreateRenderer(*window);
    renderer = made.renderer.release();
    if (!renderer) openError = made.message;
  }
  static void TearDownTestSuite() {
    delete renderer;
    delete window;
    renderer = nullptr;
    window = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(renderer, nullptr) << openError;
    ASSERT_FALSE(renderer->headless());
    renderer->SetPipeline(RenderPipelineSettings{});
    frame.Clear();
    frame.environment.fog = false;
    frame.environment.backgroundColor = {0.1f, 0.1f, 0.1f, 1.0f};
    frame.environment.ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    frame.sun = SunLight{};
    frame.sun.color = glm::vec4(1.0f);
    frame.camera.pixelWidth = kW;
    frame.camera.pixelHeight = kH;
  }

  glm::vec3 Pixel(glm::vec3 screen) { return Pixel(int(screen.x), int(screen.y)); }
  glm::vec3 Pixel(int x, int y) {
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(renderer->ReadPixels(x, y, 1, 1, px));
    return glm::vec3(px[0], px[1], px[2]) / 255.0f;
  }
  // What the display shows for an authored albedo under linear light `light`: lighting
  // adds and multiplies in linear space, the output is sRGB.
  static glm::vec3 Shade(float albedo, float light) {
    return LinearToSrgb(glm::vec3(SrgbToLinear(albedo) * light));
  }
  static float Luma(glm::vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }
  static void ExpectColor(glm::vec3 got, glm::vec3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
  }

  static Window* window;
  static Renderer* renderer;
  static std::string openError;
  RenderFrame frame;
};

Window* GlRender::window = nullptr;
Renderer* GlRender::renderer = nullptr;
std::string GlRender::openError;

TEST_F(GlRender, LitFaceIsBrighterThanTheFaceAwayFromTheSun) {
  Material grey("Grey", {0.6f, 0.6f, 0.6f, 1.0f});
  const Mesh& cube = SharedPrimitiveMesh(PrimitiveType::Cube);
  frame.sun.direction = glm::normalize(glm::vec3(-1.0f, -0.2f, 0.0f));  // light from +X
  frame.sun.shadows = false;
  frame.camera.position = {5, 3, -5};
  frame.camera.LookAt({0, 0, 0});
  // A mirrored cube (negative scale) must look the same: its winding flips with it.
  for (float sx : {2.0f, -2.0f}) {
    SCOPED_TRACE(testing::Message() << "x scale " << sx);
    frame.items.clear();
    frame.items.push_back({&cube, &grey, Trs({0, 0, 0}, {sx, 2, 2})});
    renderer->Render(frame);
    glm::vec3 lit = Pixel(frame.camera.WorldToScreenPoint({1.0f, -0.2f, -0.2f}));
    glm::vec3 dark = Pixel(frame.camera.WorldToScreenPoint({0.2f, -0.2f, -1.0f}));
    EXPECT_GT(Luma(lit), Luma(dark) + 0.3f);
    // Away from the sun only ambient reaches the surface: albedo x ambient, in linear light.
    const float ambient = SrgbToLinear(0.2f);
    ExpectColor(dark, Shade(0.6f, ambient), 0.02f, "shadowed face");
    float ndl = glm::dot(glm::vec3(1, 0, 0), -frame.sun.direction);
    ExpectColor(lit, Shade(0.6f, ambient + ndl), 0.02f, "lit face");
    EXPECT_EQ(renderer->stats().opaqueBatches, 1);
  }
}

TEST_F(GlRender, LowerDetailStandInLooksLikeTheFullMeshWhereItIsUsed) {
  // Round shapes switch to eight sides once small; just past the switch the picture must
  // match the sixteen-sided mesh but for a rim of edge pixels and a touch of shading.
  Material grey("Grey", {0.7f, 0.6f, 0.5f, 1.0f});
  frame.sun.direction = glm::normalize(glm::vec3(-0.5f, -1.0f, 0.8f));
  frame.sun.shadows = false;
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cylinder}) {
    const Mesh& shared = SharedPrimitiveMesh(type);
    const Mesh full = CreatePrimitiveMesh(type, 16);
    ASSERT_TRUE(full.lods().empty());
    SCOPED_TRACE(shared.name);
    const float radius = glm::length(shared.bounds().extents);
    const float distance = 1.02f * radius / (std::tan(glm::radians(frame.camera.fieldOfView) * 0.5f) *
                                             shared.lods()[0].belowScreenSize);
    auto picture = [&](const Mesh& mesh) {
      frame.items.clear();
      frame.items.push_back({&mesh, &grey, Trs({0, 0, distance}) * glm::rotate(glm::mat4(1.0f), 0.4f, {1, 0, 0})});
      renderer->Render(frame);
      std::vector<std::uint8_t> px;
      EXPECT_TRUE(renderer->ReadPixels(0, 0, kW, kH, px));
      return px;
    };
    const std::vector<std::uint8_t> coarse = picture(shared);
    EXPECT_EQ(renderer->stats().itemsAtLowerDetail, 1);
    const std::vector<std::uint8_t> fine = picture(full);
    EXPECT_EQ(renderer->stats().itemsAtLowerDetail, 0);
    const std::uint8_t bg = fine[0];
    int covered = 0, edge = 0;
    double shading = 0.0;
    for (std::size_t i = 0; i < fine.size(); i += 4) {
      const bool inFine = fine[i] != bg, inCoarse = coarse[i] != bg;
      covered += inFine;
      if (inFine != inCoarse) ++edge;
      else if (inFine) shading += std::abs(int(fine[i]) - int(coarse[i])) / 255.0;
    }
    ASSERT_GT(covered, 100);
    // Under a pixel of outline at 720 lines is half a pixel here: a partial rim at most.
    EXPECT_LT(edge, covered / 8) << covered << " pixels covered";
    EXPECT_LT(shading / covered, 0.02) << "mean shading difference";
  }
}

TEST_F(GlRender, FarGeometryTakesTheFogColourAndEmptySkyTheBackground) {
  Material white("White", {1, 1, 1, 1});
  const Mesh& cube = SharedPrimitiveMesh(PrimitiveType::Cube);
  frame.environment.fog = true;
  frame.environment.fogColor = {0.2f, 0.4f, 0.8f, 1.0f};
  frame.environment.fogStartDistance = 5.0f;
  frame.environment.fogEndDistance = 30.0f;
  frame.environment.backgroundColor = {0.8f, 0.1f, 0.1f, 1.0f};
  frame.camera.farClipPlane = 60.0f;
  frame.camera.position = {0, 0, 0};
  // A wall near the far plane on the left, a near box on the right, sky above.
  frame.items.push_back({&cube, nullptr, glm::mat4(1.0f)});  // no material: ignored
  frame.items.push_back({&cube, &white, Trs({-20, 0, 55}, {40, 10, 1})});
  frame.items.push_back({&cube, &white, Trs({1.0f, 0, 3.0f}, {0.8f, 0.8f, 0.8f})});
  frame.sun.direction = {0, 0, -1};  // shining at the camera: the faces it sees get ambient only
  frame.sun.shadows = false;
  // Direct, scaled, multisampled, and resolve-then-scale paths.
  const std::pair<float, int> pipelines[] = {{1.0f, 1}, {0.5f, 1}, {1.0f, 4}, {0.5f, 4}};
  for (auto [scale, samples] : pipelines) {
    SCOPED_TRACE(testing::Message() << "scale " << scale << " samples " << samples);
    RenderPipelineSettings p;
    p.renderScale = scale;
    p.msaaSampleCount = samples;
    renderer->SetPipeline(p);
    renderer->Render(frame);
    ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-10, 0, 54})), glm::vec3(0.2f, 0.4f, 0.8f), 0.02f,
                "far wall in fog");
    ExpectColor(Pixel(kW / 2, kH - 5), glm::vec3(0.8f, 0.1f, 0.1f), 0.02f, "sky");
    // Inside the fog start a surface keeps its own lit colour: white x ambient.
    ExpectColor(Pixel(frame.camera.WorldToScreenPoint({1.0f, 0, 2.6f})), glm::vec3(0.2f), 0.03f, "near box");
  }
}

TEST_F(GlRender, FrameWithoutASceneIsTheBackgroundEdgeToEdgeOnEveryPath) {
  Material white("White", {1, 1, 1, 1});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &white, Trs({0, 0, 3})});
  frame.camera.position = {0, 0, 0};
  const std::pair<float, int> pipelines[] = {{1.0f, 1}, {0.5f, 1}, {1.0f, 4}, {0.5f, 4}};
  for (auto [scale, samples] : pipelines) {
    SCOPED_TRACE(testing::Message() << "scale " << scale << " samples " << samples);
    RenderPipelineSettings p;
    p.renderScale = scale;
    p.msaaSampleCount = samples;
    renderer->SetPipeline(p);
    // A scene frame first, so nothing of it may be left over in the window.
    frame.drawScene = true;
    frame.environment.backgroundColor = {0.1f, 0.1f, 0.1f, 1.0f};
    renderer->Render(frame);
    frame.drawScene = false;
    frame.environment.backgroundColor = {0.3f, 0.6f, 0.2f, 1.0f};
    renderer->Render(frame);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(renderer->ReadPixels(0, 0, kW, kH, px));
    ExpectColor(glm::vec3(px[0], px[1], px[2]) / 255.0f, glm::vec3(0.3f, 0.6f, 0.2f), 0.02f, "background");
    int differing = 0;
    for (std::size_t i = 0; i < px.size(); i += 4)
      differing += px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2];
    EXPECT_EQ(differing, 0) << "pixels not the background";
  }
}

TEST_F(GlRender, ScaledSceneFillsTheWindowEdgeToEdgeWithoutASeam) {
  // An unlit wall over one half of the view, its edge upright: every window row must come
  // out the same, from the first to the last, with the wall's colour at one side and the
  // background at the other. A gap or a seam along the upscale's diagonal breaks a row.
  Material white("White", {1, 1, 1, 1});
  white.unlit = true;
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &white, Trs({-50, 0, 10}, {100, 100, 1})});
  frame.camera.position = {0, 0, 0};
  frame.environment.backgroundColor = {0.2f, 0.3f, 0.6f, 1.0f};
  const std::pair<float, int> pipelines[] = {{0.5f, 1}, {0.5f, 4}, {0.375f, 1}};
  for (auto [scale, samples] : pipelines) {
    SCOPED_TRACE(testing::Message() << "scale " << scale << " samples " << samples);
    RenderPipelineSettings p;
    p.renderScale = scale;
    p.msaaSampleCount = samples;
    renderer->SetPipeline(p);
    renderer->Render(frame);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(renderer->ReadPixels(0, 0, kW, kH, px));
    // Filtering in fixed point may round a blended texel one step either way.
    const std::size_t row = std::size_t(kW) * 4;
    int rowsDiffering = 0;
    for (int y = 1; y < kH; ++y) {
      int worst = 0;
      for (std::size_t i = 0; i < row; ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(px[y * row + i]) - int(px[i])));
      rowsDiffering += worst > 2;
    }
    EXPECT_EQ(rowsDiffering, 0);
    auto at = [&](int x) { return glm::vec3(px[x * 4], px[x * 4 + 1], px[x * 4 + 2]) / 255.0f; };
    const glm::vec3 first = at(0), last = at(kW - 1);
    const bool wallFirst = Luma(first) > Luma(last);
    ExpectColor(wallFirst ? first : last, glm::vec3(1.0f), 0.02f, "wall at the window's edge");
    ExpectColor(wallFirst ? last : first, glm::vec3(0.2f, 0.3f, 0.6f), 0.02f, "background at the other edge");
    // The wall's edge stays where the full-size picture has it: the middle of the window.
    int edge = 0;
    while (edge < kW - 1 && (Luma(at(edge)) > 0.6f) == wallFirst) ++edge;
    EXPECT_NEAR(edge, kW / 2, 2);
  }
}

TEST_F(GlRender, BoxCastsAShadowOnThePlaneScaledByShadowStrength) {
  Material ground("Ground", {0.8f, 0.8f, 0.8f, 1.0f});
  Material boxMat("Box", {0.9f, 0.3f, 0.2f, 1.0f});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Plane), &ground, glm::mat4(1.0f)});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &boxMat, Trs({0, 1, 0})});
  frame.sun.direction = glm::normalize(glm::vec3(0, -1, 1));
  frame.camera.position = {0, 6, 8};
  frame.camera.LookAt({0, 0, 1});
  const glm::vec3 inShadow(0, 0, 1.2f), inLight(3, 0, 1.2f);
  float ndl = glm::dot(glm::vec3(0, 1, 0), -frame.sun.direction);

  // Past the interval, so the map is this scene's and not the last test's.
  for (int i = 0; i < RenderPipelineSettings::kSoftwareMinShadowUpdateInterval; ++i) renderer->Render(frame);
  EXPECT_GT(renderer->stats().shadowCasters, 0);
  glm::vec3 s = Pixel(frame.camera.WorldToScreenPoint(inShadow));
  glm::vec3 l = Pixel(frame.camera.WorldToScreenPoint(inLight));
  const float ambient = SrgbToLinear(0.2f);
  ExpectColor(s, Shade(0.8f, ambient), 0.03f, "full shadow");
  ExpectColor(l, Shade(0.8f, ambient + ndl), 0.03f, "sunlit ground");

  // Nothing moved: the map is kept. A changed light redraws it once the pipeline's
  // interval has passed (two frames on a software rasteriser); until then the old map
  // is used, still true to the scenery it holds.
  frame.sun.shadowStrength = 0.5f;
  renderer->Render(frame);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint(inShadow)), Shade(0.8f, ambient + 0.5f * ndl), 0.03f,
              "half-strength shadow");
  frame.items[1].matrix = Trs({2.5f, 1, 0});  // the box moves over the lit spot
  for (int i = 0; i < RenderPipelineSettings::kSoftwareMinShadowUpdateInterval; ++i) renderer->Render(frame);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint(inShadow)), Shade(0.8f, ambient + ndl), 0.03f,
              "the box's old spot after it moved");

  RenderPipelineSettings noShadows;
  noShadows.shadows = false;
  renderer->SetPipeline(noShadows);
  renderer->Render(frame);
  EXPECT_EQ(renderer->stats().shadowBatches, 0);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint(inShadow)), l, 0.03f, "shadows off");
}

TEST_F(GlRender, MovingShadowsAreDrawnOverTheKeptSceneryShadows) {
  Material ground("Ground", {0.8f, 0.8f, 0.8f, 1.0f});
  Material boxMat("Box", {0.9f, 0.3f, 0.2f, 1.0f});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Plane), &ground, glm::mat4(1.0f)});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &boxMat, Trs({-2.5f, 1, 0})});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &boxMat, Trs({0, 1, 0})});
  frame.items[0].still = frame.items[1].still = true;  // ground and a wall; the middle box moves
  frame.sun.direction = glm::normalize(glm::vec3(0, -1, 1));
  frame.camera.position = {0, 6, 8};
  frame.camera.LookAt({0, 0, 1});
  const glm::vec3 wallShadow(-2.5f, 0, 1.2f), boxShadow(0, 0, 1.2f), openGround(2.5f, 0, 1.2f);
  // A moved caster's shadow shows once its interval has passed and the map drawn is read.
  auto settle = [&] {
    for (int i = 0; i <= RenderPipelineSettings::kSoftwareMinShadowUpdateInterval; ++i) renderer->Render(frame);
  };
  auto luma = [&](glm::vec3 world) { return Luma(Pixel(frame.camera.WorldToScreenPoint(world))); };
  settle();
  const float lit = luma(openGround);
  EXPECT_LT(luma(wallShadow), lit * 0.6f);
  EXPECT_LT(luma(boxShadow), lit * 0.6f);

  frame.items[2].matrix = Trs({2.5f, 1, 0});
  settle();
  EXPECT_EQ(renderer->stats().shadowBatches, 0) << "both maps kept once the box stopped";
  EXPECT_LT(luma(wallShadow), lit * 0.6f) << "the kept scenery shadow under the moving one";
  EXPECT_NEAR(luma(boxShadow), lit, 0.02f) << "the box's old spot";
  EXPECT_LT(luma(openGround), lit * 0.6f) << "the box's new spot";
}

TEST_F(GlRender, InterfaceDrawsLastOverTheSceneWithImagesClipsAndAlpha) {
  Material white("White", {1, 1, 1, 1});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &white, Trs({0, 0, 2}, {0.5f, 0.5f, 0.5f})});
  frame.camera.position = {0, 0, 0};
  frame.camera.nearClipPlane = 0.1f;

  UiImage img;  // top row green, bottom row blue
  img.width = 2;
  img.height = 2;
  img.rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  auto quad = [](UiBatch& b, glm::vec2 lo, glm::vec2 hi, glm::vec4 c) {
    UiVertex v00{{lo.x, lo.y}, {0, 1}, c}, v10{{hi.x, lo.y}, {1, 1}, c};
    UiVertex v11{{hi.x, hi.y}, {1, 0}, c}, v01{{lo.x, hi.y}, {0, 0}, c};
    b.vertices.insert(b.vertices.end(), {v00, v10, v11, v00, v11, v01});
  };
  UiDrawList ui;
  ui.batches.resize(4);
  quad(ui.batches[0], {140, 100}, {180, 140}, {1, 0, 0, 1});  // over the cube in the centre
  ui.batches[1].image = &img;
  quad(ui.batches[1], {10, 10}, {50, 50}, {1, 1, 1, 1});
  quad(ui.batches[2], {200, 10}, {260, 50}, {1, 1, 1, 1});
  ui.batches[2].hasClip = true;
  ui.batches[2].clipRect = {200, 10, 30, 40};  // only the left half shows
  quad(ui.batches[3], {10, 180}, {50, 220}, {1, 1, 1, 0.5f});
  frame.ui = &ui;
  renderer->Render(frame);

  ExpectColor(Pixel(160, 120), {1, 0, 0}, 0.01f, "over the cube");
  ExpectColor(Pixel(30, 45), {0, 1, 0}, 0.02f, "image top row");
  ExpectColor(Pixel(30, 15), {0, 0, 1}, 0.02f, "image bottom row");
  ExpectColor(Pixel(210, 30), {1, 1, 1}, 0.01f, "inside clip");
  ExpectColor(Pixel(250, 30), {0.1f, 0.1f, 0.1f}, 0.01f, "clipped away");
  ExpectColor(Pixel(30, 200), glm::vec3(0.55f), 0.02f, "half alpha over the backdrop");
  ExpectColor(Pixel(100, 200), {0.1f, 0.1f, 0.1f}, 0.01f, "backdrop");
  EXPECT_EQ(renderer->stats().uiDrawCalls, 4);
}

TEST_F(GlRender, TransparentSurfacesBlendOverWhatIsBehindThem) {
  Material back("Back", {1, 1, 1, 1});
  back.unlit = true;
  Material glass("Glass", {1, 0, 0, 0.5f});
  glass.unlit = true;
  glass.blend = BlendMode::Transparent;
  Material glow("Glow", {0, 0, 1, 0.5f});
  glow.unlit = true;
  glow.blend = BlendMode::Additive;
  frame.camera.position = {0, 0, 0};
  // Listed near first: sorting must still draw the far wall before the glass.
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Quad), &glass, Trs({-1, 0, 4})});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Quad), &glow, Trs({1, 0, 4})});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &back, Trs({0, 0, 8}, {8, 8, 0.1f})});
  renderer->Render(frame);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-1, 0, 4})), {1, 0.5f, 0.5f}, 0.02f, "glass over white");
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({1, 0, 4})), {1, 1, 1}, 0.02f, "additive saturates");
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({0, 1.5f, 4})), {1, 1, 1}, 0.02f, "wall alone");
  EXPECT_EQ(renderer->stats().transparentBatches, 2);
}

TEST_F(GlRender, OutlineRingsOnlyTheListedRenderers) {
  Material white("White", {1, 1, 1, 1});
  white.unlit = true;
  const Mesh& sphere = SharedPrimitiveMesh(PrimitiveType::Sphere);
  frame.camera.position = {0, 0, -5};
  frame.outlines.push_back({{0, 1, 0, 1}, 4.0f});
  frame.items.push_back({&sphere, &white, Trs({-1, 0, 0})});
  frame.items.back().outline = 0;
  frame.items.push_back({&sphere, &white, Trs({1, 0, 0})});
  renderer->Render(frame);
  // Just outside each sphere's top edge (radius 0.5).
  glm::vec3 a = frame.camera.WorldToScreenPoint({-1, 0.5f, 0});
  glm::vec3 b = frame.camera.WorldToScreenPoint({1, 0.5f, 0});
  ExpectColor(Pixel(int(a.x), int(a.y) + 2), {0, 1, 0}, 0.02f, "outlined");
  ExpectColor(Pixel(int(b.x), int(b.y) + 2), {0.1f, 0.1f, 0.1f}, 0.02f, "not outlined");
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-1, 0, -0.5f})), {1, 1, 1}, 0.02f, "inside stays white");
  frame.outlines.clear();  // switched off: the index no longer resolves
  renderer->Render(frame);
  ExpectColor(Pixel(int(a.x), int(a.y) + 2), {0.1f, 0.1f, 0.1f}, 0.02f, "outline off");
}

TEST_F(GlRender, ParticlesDrawAsCameraFacingBillboards) {
  ParticleSettings s;
  s.shape = EmitterShape::Point;
  s.startSpeed = {0, 0};
  s.startSize = {2, 2};
  s.startColor = {1, 0, 0, 1};
  s.emissionRate = 0;
  s.burstCount = 1;
  ParticleEmitter e(s);
  e.Play();
  e.Simulate(0.01f, Trs({0, 0, 5}));
  ASSERT_EQ(e.particleCount(), 1);
  frame.camera.position = {0, 0, 0};
  frame.particles.push_back({&e, nullptr});
  renderer->Render(frame);
  glm::vec3 centre = Pixel(kW / 2, kH / 2);
  EXPECT_GT(centre.x, 0.8f);
  EXPECT_LT(centre.y, 0.15f);
  // The soft dot fades to nothing at the quad's corner.
  glm::vec3 corner = Pixel(frame.camera.WorldToScreenPoint({0.97f, 0.97f, 5}));
  ExpectColor(corner, {0.1f, 0.1f, 0.1f}, 0.03f, "corner");
  EXPECT_EQ(renderer->stats().particleSystems, 1);
}

TEST_F(GlRender, ScreenshotWritesThePixelsTheWindowShows) {
  Material m("M", {0.2f, 0.7f, 0.3f, 1.0f});
  m.unlit = true;
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &m, Trs({0, -1, 4})});
  frame.camera.position = {0, 0, 0};
  renderer->Render(frame);
  std::string path = std::string(DAYFALL_BINARY_DIR) + "/render_test_shot.png";
  std::filesystem::remove(path);
  ScreenshotResult r = renderer->SaveScreenshot(path);
  ASSERT_TRUE(r.ok) << r.message;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  glm::vec3 s = frame.camera.WorldToScreenPoint({0, -1, 3.5f});
  int px = int(s.x), py = int(s.y);
  const unsigned char* p = data + ((h - 1 - py) * w + px) * 4;  // PNG rows run top down
  glm::vec3 fromFile(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  ExpectColor(fromFile, Pixel(px, py), 0.005f, "file vs back buffer");
  ExpectColor(fromFile, {0.2f, 0.7f, 0.3f}, 0.01f, "unlit colour");
  stbi_image_free(data);
  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png").ok);
}

TEST_F(GlRender, SwappedBaseMapChangesTheSurface) {
  Texture red = Texture::Solid({1, 0, 0, 1}, 16);
  Texture blue = Texture::Solid({0, 0, 1, 1}, 16);
  Material m("Models");
  m.unlit = true;
  m.SetTexture(Material::kBaseMap, &red);
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &m, Trs({0, 0, 3})});
  frame.camera.position = {0, 0, 0};
  renderer->Render(frame);
  ExpectColor(Pixel(kW / 2, kH / 2), {1, 0, 0}, 0.01f, "first texture");
  m.SetTexture(Material::kBaseMap, &blue);
  renderer->Render(frame);
  ExpectColor(Pixel(kW / 2, kH / 2), {0, 0, 1}, 0.01f, "swapped texture");
}

TEST_F(GlRender, MipLimitDropsTheTopLevelsOfEveryTexture) {
  // One-texel red/blue checks: the full-size level shows pure colours, the next level down
  // is their average, taken in linear light (colour maps are sRGB).
  Texture checker = Texture::Checker({1, 0, 0, 1}, {0, 0, 1, 1}, 4, 4);
  checker.filter = TextureFilter::Point;
  Material m("Checks");
  m.unlit = true;
  m.SetTexture(Material::kBaseMap, &checker);
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Quad), &m, Trs({0, 0, 2})});
  frame.camera.position = {0, 0, 0};
  renderer->Render(frame);
  glm::vec3 full = Pixel(kW / 2 + 7, kH / 2 + 7);
  EXPECT_TRUE(full.x > 0.95f || full.z > 0.95f) << full.x << " " << full.z;
  EXPECT_LT(full.x + full.z, 1.05f);
  renderer->SetTextureMipLimit(1);
  renderer->Render(frame);
  const glm::vec3 average = LinearToSrgb(glm::vec3(0.5f, 0.0f, 0.5f));
  ExpectColor(Pixel(kW / 2 + 7, kH / 2 + 7), average, 0.02f, "mip limit 1");
  renderer->SetTextureMipLimit(9);  // past the smallest level: clamped to it
  renderer->Render(frame);
  ExpectColor(Pixel(kW / 2 + 7, kH / 2 + 7), average, 0.02f, "mip limit past the chain");
  renderer->SetTextureMipLimit(0);
}

TEST_F(GlRender, SkyRunsFromTheFogColourAtTheHorizonToTheBackgroundOverhead) {
  frame.environment.fog = true;
  frame.environment.fogColor = {0.9f, 0.7f, 0.5f, 1.0f};
  frame.environment.backgroundColor = {0.1f, 0.3f, 0.8f, 1.0f};
  frame.camera.skyGradient = true;
  frame.camera.position = {0, 0, 0};
  frame.camera.fieldOfView = 90.0f;
  const glm::vec3 horizon = SrgbToLinear(glm::vec3(0.9f, 0.7f, 0.5f)), zenith = SrgbToLinear(glm::vec3(0.1f, 0.3f, 0.8f));
  // Looking up 40 degrees, the picture spans directions from below the horizon to past
  // the top of the blend; every row holds the exact gradient of its direction.
  frame.camera.LookAt({0, std::tan(glm::radians(40.0f)), 1});
  for (const ColorGrade& grade : {ColorGrade{}, ColorGrade{{1.1f, 1.0f, 0.9f, 1.0f}, 1.2f, 0.8f, 1.1f, {0.02f, 0.02f, 0.04f, 1}}}) {
    frame.environment.grade = grade;
    renderer->Render(frame);
    for (int y = 3; y < kH; y += 29) {
      const Ray ray = frame.camera.ScreenPointToRay({kW * 0.3f, float(y) + 0.5f, 0.0f});
      const float t = glm::smoothstep(0.0f, 0.5f, glm::normalize(ray.direction).y);
      ExpectColor(Pixel(int(kW * 0.3f), y), grade.Apply(glm::mix(horizon, zenith, t)), 0.012f, "sky row");
    }
  }
}

TEST_F(GlRender, ColourGradeShapesThePictureAsItsCpuTwinSays) {
  // Unlit swatches: the identity grade shows authored colours as they are; a grade moves
  // them where ColorGrade::Apply says, sky included.
  Material swatch("Swatch", {0.7f, 0.45f, 0.2f, 1.0f});
  swatch.unlit = true;
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Quad), &swatch, Trs({0, 0, 2})});
  frame.camera.position = {0, 0, 0};
  const glm::vec3 authored(0.7f, 0.45f, 0.2f), background(0.1f);
  ColorGrade night;
  night.tint = {0.8f, 0.9f, 1.2f, 1.0f};
  night.saturation = 0.5f;
  night.contrast = 1.2f;
  night.lift = {0.02f, 0.03f, 0.06f, 1.0f};
  for (const ColorGrade& grade : {ColorGrade{}, night}) {
    frame.environment.grade = grade;
    renderer->Render(frame);
    ExpectColor(Pixel(kW / 2, kH / 2), grade.Apply(SrgbToLinear(authored)), 0.02f, "swatch");
    ExpectColor(Pixel(4, 4), grade.Apply(SrgbToLinear(background)), 0.02f, "clear colour");
  }
  EXPECT_GT(glm::distance(night.Apply(SrgbToLinear(authored)), authored), 0.1f);  // the grade shows
}

TEST_F(GlRender, PointLightFallsOffToNothingAtItsRange) {
  Material ground("Ground", {0.8f, 0.8f, 0.8f, 1});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Plane), &ground, glm::mat4(1.0f)});
  frame.sun.enabled = false;
  frame.environment.ambientLight = {0.1f, 0.1f, 0.1f, 1};
  frame.pointLights.push_back({{0, 1, 0}, {1, 1, 1, 1}, 5.0f});
  frame.camera.position = {0, 8, -6};
  frame.camera.LookAt({0, 0, 0});
  renderer->Render(frame);
  // Right under the lamp: facing it, a fifth of the range away.
  const float ambient = SrgbToLinear(0.1f);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({0, 0, 0})), Shade(0.8f, ambient + 0.64f), 0.03f, "under");
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-4.5f, 0, 2})), Shade(0.8f, ambient), 0.01f, "out of range");
}

// Each lamp reaches one of two floors; each floor gets its own lamp's colour, the other
// lamp left out of its shader.
TEST_F(GlRender, EachSurfaceIsLitByThePointLightsThatReachIt) {
  Material ground("Ground", {0.8f, 0.8f, 0.8f, 1.0f});
  const Mesh& plane = SharedPrimitiveMesh(PrimitiveType::Plane);
  frame.items.push_back({&plane, &ground, Trs({-6, 0, 0}, {0.9f, 1, 0.9f})});
  frame.items.push_back({&plane, &ground, Trs({6, 0, 0}, {0.9f, 1, 0.9f})});
  frame.sun.enabled = false;
  frame.environment.ambientLight = {0.1f, 0.1f, 0.1f, 1};
  frame.pointLights.push_back({{-6, 1, 0}, {1, 0, 0, 1}, 5.0f});
  frame.pointLights.push_back({{6, 1, 0}, {0, 1, 0, 1}, 5.0f});
  frame.camera.position = {0, 14, -10};
  frame.camera.LookAt({0, 0, 0});
  renderer->Render(frame);
  const float ambient = SrgbToLinear(0.1f);
  const float lit = Shade(0.8f, ambient + 0.64f).x, dark = Shade(0.8f, ambient).x;
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-6, 0, 0})), {lit, dark, dark}, 0.03f, "under the red lamp");
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({6, 0, 0})), {dark, lit, dark}, 0.03f, "under the green lamp");
}

// A mesh of fine triangles is shaded per vertex; the same surface in coarse units (scaled
// down to the same size) per fragment. Sun, shadow, a point light and fog must agree.
TEST_F(GlRender, FineMeshShadedPerVertexLooksLikeItsPerFragmentTwin) {
  auto grid = [](float size, int cells) {
    Mesh m("Grid");
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> t;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) v.push_back({size * (float(x) / cells - 0.5f), 0, size * (float(z) / cells - 0.5f)});
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        std::uint32_t a = std::uint32_t(z * (cells + 1) + x), b = a + 1, c = a + std::uint32_t(cells + 1), d = c + 1;
        t.insert(t.end(), {a, c, b, b, c, d});
      }
    m.SetVertices(v);
    m.SetTriangles(t);
    m.RecalculateNormals();
    return m;
  };
  const Mesh fine = grid(8.0f, 96), coarse = grid(80.0f, 96);
  ASSERT_LT(GlRenderer::MeanTriangleArea(fine), GlRenderer::kFineTriangleArea);
  ASSERT_GT(GlRenderer::MeanTriangleArea(coarse), GlRenderer::kFineTriangleArea);
  Material ground("Ground", {0.7f, 0.65f, 0.6f, 1.0f});
  Material boxMat("Box", {0.9f, 0.3f, 0.2f, 1.0f});
  frame.environment.fog = true;
  frame.environment.fogColor = {0.6f, 0.7f, 0.8f, 1};
  frame.environment.fogStartDistance = 4;
  frame.environment.fogEndDistance = 25;
  frame.sun.direction = glm::normalize(glm::vec3(0.3f, -1, 0.8f));
  frame.pointLights.push_back({{2, 1, 1}, {1, 0.8f, 0.5f, 1}, 4.0f});
  frame.camera.position = {0, 5, -7};
  frame.camera.LookAt({0, 0, 1});
  auto picture = [&](const Mesh& floor, float scale) {
    frame.items.clear();
    frame.items.push_back({&floor, &ground, Trs({0, 0, 1}, {scale, 1, scale})});
    frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &boxMat, Trs({-1, 1, 0})});
    for (int i = 0; i < RenderPipelineSettings::kSoftwareMinShadowUpdateInterval; ++i) renderer->Render(frame);
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(renderer->ReadPixels(0, 0, kW, kH, px));
    return px;
  };
  auto* gl = dynamic_cast<GlRenderer*>(renderer);
  ASSERT_NE(gl, nullptr);
  const std::vector<std::uint8_t> perVertex = picture(fine, 1.0f);
  EXPECT_EQ(gl->vertexLitDraws(), 1);  // the floor; the box's faces are far too large
  const std::vector<std::uint8_t> perFragment = picture(coarse, 0.1f);
  EXPECT_EQ(gl->vertexLitDraws(), 0);
  ASSERT_EQ(perVertex.size(), perFragment.size());
  double sum = 0.0;
  int far = 0;
  for (std::size_t i = 0; i < perVertex.size(); i += 4)
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(int(perVertex[i + c]) - int(perFragment[i + c]));
      sum += d;
      far += d > 12;
    }
  EXPECT_LT(sum / double(perVertex.size() / 4 * 3), 1.0) << "mean difference in 8-bit steps";
  EXPECT_LT(far, kW * kH / 100) << "values more than 12 steps apart (shadow edges only)";
}

TEST_F(GlRender, MeshRebuiltByCodeIsUploadedAgain) {
  // Like the view cone: the same mesh object gets new vertices every frame.
  Material m("Cone", {1, 1, 0, 1});
  m.unlit = true;
  m.doubleSided = true;
  Mesh fan("View Mesh");
  auto build = [&](float halfWidth) {
    std::vector<glm::vec3> v{{0, 0, 0}, {-halfWidth, 0, 4}, {halfWidth, 0, 4}};
    fan.SetVertices(v);
    fan.SetTriangles(std::vector<std::uint32_t>{0, 1, 2});
    fan.RecalculateNormals();
  };
  build(0.5f);
  frame.items.push_back({&fan, &m, glm::mat4(1.0f)});
  frame.camera.position = {0, 10, 2};
  frame.camera.LookAt({0, 0, 2});
  glm::vec3 probe(1.5f, 0, 3.8f);
  renderer->Render(frame);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint(probe)), {0.1f, 0.1f, 0.1f}, 0.01f, "narrow cone");
  build(2.0f);
  renderer->Render(frame);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint(probe)), {1, 1, 0}, 0.01f, "wide cone");
}

TEST_F(GlRender, DebugLinesDrawUnlitAndDepthTested) {
  Material wall("Wall", {1, 1, 1, 1});
  wall.unlit = true;
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &wall, Trs({2, 0, 5}, {2, 4, 0.2f})});
  DebugLines lines;
  for (float y = -0.02f; y <= 0.02f; y += 0.01f) lines.Add({-3, y, 8}, {3, y, 8}, {0, 1, 0, 1});  // behind the wall on the right
  frame.lines = &lines;
  frame.camera.position = {0, 0, 0};
  renderer->Render(frame);
  EXPECT_EQ(renderer->stats().lineCount, 5);
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-2, 0, 8})), {0, 1, 0}, 0.01f, "open line");
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({2, 0, 8})), {1, 1, 1}, 0.01f, "hidden by the wall");
}

// The look of a level in miniature: boxes and a sphere on a checkered ground under a low
// sun, fog toward the horizon. Written to the build folder for a person to look at, and
// checked where the rules fix the answer.
TEST_F(GlRender, LitTestSceneScreenshot) {
  Texture checker = Texture::Checker({0.75f, 0.75f, 0.72f, 1}, {0.55f, 0.57f, 0.55f, 1}, 64, 4);
  Material ground("Ground");
  ground.SetTexture(Material::kBaseMap, &checker);
  ground.textureScale = {4, 4};
  Material crate("Crate", {0.75f, 0.45f, 0.2f, 1});
  Material ball("Ball", {0.2f, 0.45f, 0.85f, 1});
  Material lamp("Lamp");
  lamp.emission = {0.9f, 0.8f, 0.3f, 1};
  frame.environment.fog = true;
  frame.environment.fogColor = frame.environment.backgroundColor = {0.63f, 0.72f, 0.82f, 1};
  frame.environment.fogStartDistance = 10;
  frame.environment.fogEndDistance = 60;
  frame.environment.ambientLight = {0.32f, 0.35f, 0.42f, 1};
  frame.sun.direction = glm::normalize(glm::vec3(0.6f, -0.7f, -0.45f));
  frame.sun.color = {1.0f, 0.95f, 0.85f, 1};
  frame.camera.position = {-6, 5, -9};
  frame.camera.farClipPlane = 200;
  frame.camera.LookAt({0, 0.5f, 2});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Plane), &ground, Trs({0, 0, 30}, {8, 1, 8})});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &crate, Trs({-2, 0.75f, 0}, glm::vec3(1.5f))});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &crate, Trs({1.5f, 0.5f, 3}, glm::vec3(1.0f))});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &crate, Trs({1.5f, 1.5f, 3}, glm::vec3(0.8f))});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Sphere), &ball, Trs({0, 1, 1.5f}, glm::vec3(2.0f))});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Capsule), &ball, Trs({4, 1, 0})});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cylinder), &lamp, Trs({-4, 1, 5}, {0.3f, 1, 0.3f})});
  for (int i = 0; i < 6; ++i)
    frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &crate, Trs({-12.0f + 5 * i, 1, 62}, {2, 2, 2})});
  frame.outlines.push_back({{1, 0.55f, 0.1f, 1}, 2});
  frame.items[4].outline = 0;
  RenderPipelineSettings p;
  p.msaaSampleCount = 4;
  renderer->SetPipeline(p);
  // A software rasteriser redraws the shadow map every second frame: the first frame of a
  // new scene may still show the last scene's map.
  for (int i = 0; i < RenderPipelineSettings::kSoftwareMinShadowUpdateInterval; ++i) renderer->Render(frame);
  std::string path = std::string(DAYFALL_BINARY_DIR) + "/render_lit_scene.png";
  ASSERT_TRUE(renderer->SaveScreenshot(path).ok);

  // The sphere's shadow falls on the ground downwind of the sun.
  glm::vec3 toSun = -frame.sun.direction;
  glm::vec3 shadowed = glm::vec3(0, 1, 1.5f) - toSun * (1.0f / toSun.y);
  glm::vec3 sunlit = shadowed + glm::vec3(-1.0f, 0, -3.0f);
  EXPECT_LT(Luma(Pixel(frame.camera.WorldToScreenPoint(shadowed))),
            Luma(Pixel(frame.camera.WorldToScreenPoint(sunlit))) - 0.15f);
  // The far row of crates sits past the fog's end.
  ExpectColor(Pixel(frame.camera.WorldToScreenPoint({-2, 1, 61})), {0.63f, 0.72f, 0.82f}, 0.02f, "far crates");
}

// The same shaders compile under an OpenGL ES 3.0 context, as a phone build needs.
TEST(GlesRender, EsContextDrawsTheSameLitScene) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowConfig cfg;
  cfg.width = 160;
  cfg.height = 120;
  cfg.gles = true;
  cfg.vsync = false;
  WindowOpenResult res;
  auto window = OpenWindow(cfg, res);
  ASSERT_NE(window, nullptr) << res.message;
  auto made = CreateRenderer(*window);
  ASSERT_NE(made.renderer, nullptr) << made.message;
  EXPECT_NE(static_cast<GlRenderer*>(made.renderer.get())->glVersion().find("ES"), std::string::npos);
  Material grey("Grey", {0.6f, 0.6f, 0.6f, 1.0f});
  RenderFrame frame;
  frame.camera.pixelWidth = 160;
  frame.camera.pixelHeight = 120;
  frame.environment.fog = false;
  frame.environment.ambientLight = {0.2f, 0.2f, 0.2f, 1};
  frame.sun.color = glm::vec4(1.0f);
  frame.sun.direction = glm::normalize(glm::vec3(-1.0f, -0.2f, 0.0f));
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Cube), &grey, Trs({0, 0, 0}, glm::vec3(2.0f))});
  frame.items.push_back({&SharedPrimitiveMesh(PrimitiveType::Plane), &grey, Trs({0, -1, 0})});
  frame.camera.position = {5, 3, -5};
  frame.camera.LookAt({0, 0, 0});
  made.renderer->Render(frame);
  std::vector<std::uint8_t> px;
  glm::vec3 s = frame.camera.WorldToScreenPoint({0.2f, -0.2f, -1.0f});
  ASSERT_TRUE(made.renderer->ReadPixels(int(s.x), int(s.y), 1, 1, px));
  EXPECT_NEAR(px[0] / 255.0f, LinearToSrgb(SrgbToLinear(0.6f) * SrgbToLinear(0.2f)), 0.02f);
  s = frame.camera.WorldToScreenPoint({1.0f, -0.2f, -0.2f});
  ASSERT_TRUE(made.renderer->ReadPixels(int(s.x), int(s.y), 1, 1, px));
  float ndl = glm::dot(glm::vec3(1, 0, 0), -frame.sun.direction);
  EXPECT_NEAR(px[0] / 255.0f, LinearToSrgb(SrgbToLinear(0.6f) * (SrgbToLinear(0.2f) + ndl)), 0.02f);
}

}  // namespace
