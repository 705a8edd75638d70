#include <gtest/gtest.h>

#include <cmath>
#include "engine/ui/ImageMesh.h"
#include "engine/ui/SpriteFactory.h"

using namespace df;

namespace {

struct Mesh {
  UiDrawList list;
  float Area() const {
    float a = 0.0f;
    for (const UiBatch& b : list.batches)
      for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
        glm::vec2 p = b.vertices[i].position, q = b.vertices[i + 1].position, r = b.vertices[i + 2].position;
        float cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        EXPECT_GE(cross, -1e-3f) << "triangle wound clockwise";
        a += 0.5f * cross;
      }
    return a;
  }
  glm::vec4 Bounds() const {  // min x, min y, max x, max y
    glm::vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (const UiBatch& batch : list.batches)
      for (const UiVertex& v : batch.vertices)
        b = glm::vec4(std::min(b.x, v.position.x), std::min(b.y, v.position.y),
                      std::max(b.z, v.position.x), std::max(b.w, v.position.y));
    return b;
  }
  size_t Vertices() const {
    size_t n = 0;
    for (const UiBatch& b : list.batches) n += b.vertices.size();
    return n;
  }
};

Mesh Build(const ImageMeshData& d, UiRect rect = {{10, 20}, {200, 100}}) {
  Mesh m;
  UiDrawListBuilder b;
  b.Begin(m.list);
  BuildImageMesh(d, rect, UiAffine{}, b);
  b.End();
  return m;
}

}  // namespace

TEST(ImageMesh, LinearFills) {
  struct Case { FillMethod method; int origin; float fill; glm::vec4 bounds; };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {10, 20, 60, 120}},
      {FillMethod::Horizontal, 0, 0.5f, {10, 20, 110, 120}},
      {FillMethod::Horizontal, 0, 1.0f, {10, 20, 210, 120}},
      {FillMethod::Horizontal, 1, 0.25f, {160, 20, 210, 120}},  // from the right
      {FillMethod::Vertical, 0, 0.25f, {10, 20, 210, 45}},
      {FillMethod::Vertical, 1, 0.5f, {10, 70, 210, 120}},      // from the top
      {FillMethod::Vertical, 0, 1.0f, {10, 20, 210, 120}},
  };
  for (const Case& c : cases) {
    ImageMeshData d;
    d.type = ImageType::Filled;
    d.fillMethod = c.method;
    d.fillOrigin = c.origin;
    d.fillAmount = c.fill;
    Mesh m = Build(d);
    EXPECT_NEAR(m.Area(), 20000.0f * c.fill, 1e-2f);
    glm::vec4 b = m.Bounds();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.bounds[i], 1e-3f) << "fill " << c.fill;
  }
}

TEST(ImageMesh, NothingAtZeroFillAndClampedAboveOne) {
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    ImageMeshData d;
    d.type = ImageType::Filled;
    d.fillMethod = m;
    d.fillAmount = 0.0f;
    EXPECT_EQ(Build(d).Vertices(), 0u);
    d.fillAmount = -1.0f;
    EXPECT_EQ(Build(d).Vertices(), 0u);
    d.fillAmount = 3.0f;
    EXPECT_NEAR(Build(d).Area(), 20000.0f, 1e-2f);
  }
}

TEST(ImageMesh, RadialFillSweepsFromItsOrigin) {
  struct Case { float fill; int origin; bool clockwise; glm::vec4 bounds; };
  // Square 0..100 so quarter sweeps cover exact quadrants.
  const Case cases[] = {
      {0.25f, 0, true, {0, 0, 50, 50}},      // from the bottom, clockwise: the bottom-left quadrant
      {0.25f, 0, false, {50, 0, 100, 50}},   // anticlockwise: bottom-right
      {0.25f, 2, true, {50, 50, 100, 100}},  // from the top, clockwise: top-right
      {0.5f, 0, true, {0, 0, 50, 100}},      // left half
      {0.5f, 1, true, {0, 0, 100, 50}},      // from the right, clockwise: bottom half
      {1.0f, 3, true, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    ImageMeshData d;
    d.type = ImageType::Filled;
    d.fillMethod = FillMethod::Radial360;
    d.fillAmount = c.fill;
    d.fillOrigin = c.origin;
    d.fillClockwise = c.clockwise;
    Mesh m = Build(d, UiRect{{0, 0}, {100, 100}});
    EXPECT_NEAR(m.Area(), 10000.0f * c.fill, 1e-2f) << c.fill << " origin " << c.origin;
    glm::vec4 b = m.Bounds();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.bounds[i], 1e-3f) << c.fill << " origin " << c.origin;
  }
  // An eighth from the bottom ends exactly in the bottom-left corner.
  glm::vec2 pts[6];
  int n = RadialFillPoints(0.125f, 0, true, pts);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(pts[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(pts[0].y, -1.0f, 1e-5f);
  EXPECT_NEAR(pts[1].x, -1.0f, 1e-5f);
  EXPECT_NEAR(pts[1].y, -1.0f, 1e-5f);
}

TEST(ImageMesh, SlicedKeepsCornersAndUvs) {
  UiSprite s = SpriteFactory::RoundedRect(64, 16.0f);
  ASSERT_EQ(s.border.x, 17.0f);
  ImageMeshData d;
  d.sprite = &s;
  d.type = ImageType::Sliced;
  Mesh m = Build(d, UiRect{{0, 0}, {300, 100}});
  ASSERT_EQ(m.list.batches.size(), 1u);
  EXPECT_EQ(m.list.batches[0].image, s.image.get());
  EXPECT_EQ(m.Vertices(), 9u * 6u);
  EXPECT_NEAR(m.Area(), 30000.0f, 1e-1f);
  // The bottom-left corner patch spans the border in both size and uv.
  const UiVertex* v = m.list.batches[0].vertices.data();
  EXPECT_EQ(v[0].position, glm::vec2(0, 0));
  EXPECT_NEAR(v[2].position.x, 17.0f, 1e-4f);
  EXPECT_NEAR(v[2].uv.x, 17.0f / 64.0f, 1e-5f);
  EXPECT_NEAR(v[0].uv.y, 1.0f, 1e-5f);  // bottom of the rect is the last image row
  // Too small for its borders: the corners shrink together instead of overlapping.
  Mesh tiny = Build(d, UiRect{{0, 0}, {20, 20}});
  EXPECT_NEAR(tiny.Area(), 400.0f, 1e-2f);
}

TEST(ImageMesh, ConsecutiveDrawsShareABatch) {
  UiSprite a = SpriteFactory::Circle(32), b = SpriteFactory::Circle(32);
  UiDrawList list;
  UiDrawListBuilder builder;
  for (int frame = 0; frame < 2; ++frame) {
    builder.Begin(list);
    ImageMeshData d;
    d.sprite = &a;
    BuildImageMesh(d, UiRect{{0, 0}, {10, 10}}, UiAffine{}, builder);
    BuildImageMesh(d, UiRect{{20, 0}, {10, 10}}, UiAffine{}, builder);
    d.sprite = &b;
    BuildImageMesh(d, UiRect{{40, 0}, {10, 10}}, UiAffine{}, builder);
    builder.End();
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].vertices.size(), 12u);
    EXPECT_EQ(list.batches[1].image, b.image.get());
  }
  // Transparent pictures draw nothing.
  builder.Begin(list);
  ImageMeshData d;
  d.color.w = 0.0f;
  BuildImageMesh(d, UiRect{{0, 0}, {10, 10}}, UiAffine{}, builder);
  builder.End();
  EXPECT_TRUE(list.batches.empty());
}

TEST(SpriteFactory, ShapesHaveSoftEdgesAndSolidInsides) {
  UiSprite c = SpriteFactory::Circle(64);
  auto alpha = [](const UiSprite& s, int x, int y) { return s.image->rgba[(y * s.image->width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(c, 32, 32), 255);
  EXPECT_EQ(alpha(c, 0, 0), 0);
  int edge = alpha(c, 32, 0);
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  UiSprite ring = SpriteFactory::Ring(64, 6.0f);
  EXPECT_EQ(alpha(ring, 32, 32), 0);
  EXPECT_EQ(alpha(ring, 32, 3), 255);
  EXPECT_EQ(SpriteFactory::ByName("nope").image, nullptr);
  EXPECT_EQ(SpriteFactory::ByName("icon_nope").image, nullptr);
  // Icons: ink where the shape is, clear around it. The pause bars leave a gap between them;
  // the play triangle points right (its tip row is inked near the right, clear at the left's tip height).
  for (const char* n : {"pause", "play", "plus", "cross", "check", "arrow_left", "arrow_right", "home", "star"}) {
    UiSprite icon = SpriteFactory::Icon(n, 96);
    ASSERT_NE(icon.image, nullptr) << n;
    int inked = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) inked += alpha(icon, x, y) > 128;
    EXPECT_GT(inked, 96 * 96 / 20) << n;
    EXPECT_LT(inked, 96 * 96 / 2) << n;
    EXPECT_EQ(alpha(icon, 1, 1), 0) << n;
  }
  UiSprite pause = SpriteFactory::Icon("pause", 96);
  EXPECT_EQ(alpha(pause, 48, 48), 0);
  EXPECT_EQ(alpha(pause, 32, 48), 255);
  UiSprite play = SpriteFactory::Icon("play", 96);
  EXPECT_EQ(alpha(play, 72, 48), 255);
  EXPECT_EQ(alpha(play, 30, 14), 0);  // top-left corner beside the slanted edge
  UiSprite star = SpriteFactory::Icon("star", 96);
  EXPECT_EQ(alpha(star, 48, 20), 255);  // inside the top point, not just its outline
  EXPECT_EQ(alpha(star, 30, 20), 0);    // between the top point and the upper-left one
  EXPECT_NE(SpriteFactory::ByName("joystick_base").image, nullptr);
}

// Discs and rings draw as the octagonal band their texels show in: fewer pixels to blend, and
// every texel that shows (or that filtering next to it reaches) still inside the triangles.
TEST(ImageMesh, RoundPicturesCoverOnlyTheBandTheyShowIn) {
  struct Case { const char* sprite; float maxShare; };
  const Case cases[] = {
      {"circle", 0.87f},         // an octagon round the disc
      {"joystick_base", 0.87f},
      {"ring", 0.45f},           // the hole is cut out
      {"vignette", 0.9f},        // clear in the middle
      {"rounded", 1.0f},         // reaches its corners: stays a quad
  };
  const UiRect rect{{10, 20}, {240, 200}};
  for (const Case& c : cases) {
    UiSprite s = SpriteFactory::ByName(c.sprite);
    s.visibleRadii = MeasureVisibleRadii(s);
    ImageMeshData d;
    d.sprite = &s;
    const Mesh m = Build(d, rect);
    const float share = m.Area() / (rect.size.x * rect.size.y);
    EXPECT_LE(share, c.maxShare + 1e-4f) << c.sprite;
    EXPECT_GT(share, 0.0f) << c.sprite;
    const UiImage& img = *s.image;
    auto inside = [&](glm::vec2 p) {
      for (const UiBatch& b : m.list.batches)
        for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
          const glm::vec2 a = b.vertices[i].position, q = b.vertices[i + 1].position, r = b.vertices[i + 2].position;
          auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
          if (side(a, q, p) >= -1e-3f && side(q, r, p) >= -1e-3f && side(r, a, p) >= -1e-3f) return true;
        }
      return false;
    };
    // Texel centres and one texel either side of them, in screen pixels (rows run down, y up).
    const glm::vec2 texel = rect.size / glm::vec2(img.width, img.height);
    int missed = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        if (img.rgba[(std::size_t(y) * img.width + x) * 4 + 3] == 0) continue;
        const glm::vec2 centre = rect.min + glm::vec2(x + 0.5f, img.height - y - 0.5f) * texel;
        for (glm::vec2 o : {glm::vec2(0), glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
          const glm::vec2 p = glm::clamp(centre + o * texel, rect.min, rect.min + rect.size);
          missed += !inside(p);
        }
      }
    EXPECT_EQ(missed, 0) << c.sprite;
  }

  // Small pictures keep their quad: extra triangles would cost more than the pixels they save.
  UiSprite ring = SpriteFactory::Ring(128, 8.0f);
  ring.visibleRadii = MeasureVisibleRadii(ring);
  ImageMeshData d;
  d.sprite = &ring;
  EXPECT_EQ(Build(d, UiRect{{0, 0}, {40, 40}}).Vertices(), 6u);
  // A picture with nothing to show draws nothing.
  ring.visibleRadii = glm::vec2(0.0f);
  EXPECT_EQ(Build(d, rect).Vertices(), 0u);
}
