#include <gtest/gtest.h>

#include "engine/ui/RectLayout.h"
#include "engine/ui/UiHitTest.h"

using namespace df;

namespace {

void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 size, const char* what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.size.x, size.x, 1e-3f) << what;
  EXPECT_NEAR(r.size.y, size.y, 1e-3f) << what;
}

// Screen rectangle of a child laid out under a canvas of the given screen size.
UiRect OnScreen(const CanvasScaleData& canvas, glm::vec2 screen, const RectLayoutData& d) {
  float s = CanvasScale(canvas, screen);
  UiRect canvasRect{glm::vec2(0.0f), screen / s};
  RectLayoutResult r = LayoutRect(d, canvasRect);
  return UiRect{r.rect.min * s, r.rect.size * s};
}

}  // namespace

TEST(CanvasScale, MatchesWidthHeightOrBetween) {
  CanvasScaleData c;
  c.referenceResolution = {1280, 720};
  struct Case { glm::vec2 screen; float match; float scale; };
  const Case cases[] = {
      {{1280, 720}, 0.0f, 1.0f},
      {{1920, 1080}, 0.5f, 1.5f},      // same aspect: every match agrees
      {{2560, 1080}, 0.0f, 2.0f},      // ultra-wide, follow width
      {{2560, 1080}, 1.0f, 1.5f},      // follow height
      {{2560, 1080}, 0.5f, std::sqrt(3.0f)},  // geometric mean of 2 and 1.5
      {{1024, 768}, 1.0f, 768.0f / 720.0f},
  };
  for (const Case& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(CanvasScale(c, k.screen), k.scale, 1e-5f) << k.screen.x << "x" << k.screen.y;
  }
  c.mode = CanvasScaleMode::ConstantPixelSize;
  c.scaleFactor = 2.0f;
  EXPECT_EQ(CanvasScale(c, {300, 200}), 2.0f);
}

TEST(RectLayout, AnchorsUnderDifferentAspectRatios) {
  CanvasScaleData canvas;
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = 1.0f;  // follow the height: widths vary

  RectLayoutData stretch;  // full screen with a 10-unit margin
  stretch.anchorMin = {0, 0};
  stretch.anchorMax = {1, 1};
  stretch.sizeDelta = {-20, -20};

  RectLayoutData corner;  // 100x50 button in the bottom-right, 20 units in
  corner.anchorMin = corner.anchorMax = {1, 0};
  corner.pivot = {1, 0};
  corner.anchoredPosition = {-20, 20};
  corner.sizeDelta = {100, 50};

  RectLayoutData topBar;  // top strip, full width, 80 high
  topBar.anchorMin = {0, 1};
  topBar.anchorMax = {1, 1};
  topBar.pivot = {0.5f, 1};
  topBar.sizeDelta = {0, 80};

  struct Case { glm::vec2 screen; };
  for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(2400, 1080),
                           glm::vec2(960, 720)}) {
    float s = screen.y / 720.0f;
    ExpectRect(OnScreen(canvas, screen, stretch), glm::vec2(10 * s), screen - 20 * s, "stretch");
    ExpectRect(OnScreen(canvas, screen, corner), {screen.x - 120 * s, 20 * s}, {100 * s, 50 * s}, "corner");
    ExpectRect(OnScreen(canvas, screen, topBar), {0, screen.y - 80 * s}, {screen.x, 80 * s}, "top bar");
  }
}

TEST(RectLayout, PivotScaleAndRotationAboutThePivot) {
  UiRect parent{{0, 0}, {400, 200}};
  RectLayoutData d;
  d.sizeDelta = {100, 40};
  d.pivot = {0, 0};
  d.scale = {2, 2};
  RectLayoutResult r = LayoutRect(d, parent);
  ExpectRect(r.rect, {200, 100}, {100, 40}, "unscaled rect");
  // Scale grows away from the pivot (its bottom-left) ...
  EXPECT_NEAR(r.localToParent.Apply(r.rect.max()).x, 400.0f, 1e-4f);
  EXPECT_NEAR(r.localToParent.Apply(r.rect.min).x, 200.0f, 1e-4f);
  // ... and 90 degrees turns the right edge upward about it.
  d.scale = {1, 1};
  d.rotation = 90.0f;
  r = LayoutRect(d, parent);
  glm::vec2 p = r.localToParent.Apply(r.rect.min + glm::vec2(100, 0));
  EXPECT_NEAR(p.x, 200.0f, 1e-3f);
  EXPECT_NEAR(p.y, 200.0f, 1e-3f);
}

TEST(RectLayout, NestedChildFollowsParentTransform) {
  UiRect canvas{{0, 0}, {1000, 1000}};
  RectLayoutData panel;  // centred 200x200 panel scaled to half size
  panel.sizeDelta = {200, 200};
  panel.scale = {0.5f, 0.5f};
  RectLayoutResult pr = LayoutRect(panel, canvas);
  RectLayoutData child;  // fills the right half of the panel
  child.anchorMin = {0.5f, 0};
  child.anchorMax = {1, 1};
  child.sizeDelta = {0, 0};
  RectLayoutResult cr = LayoutRect(child, pr.rect);
  UiAffine toCanvas = pr.localToParent * cr.localToParent;
  glm::vec2 a = toCanvas.Apply(cr.rect.min), b = toCanvas.Apply(cr.rect.max());
  EXPECT_NEAR(a.x, 500.0f, 1e-3f);
  EXPECT_NEAR(a.y, 450.0f, 1e-3f);
  EXPECT_NEAR(b.x, 550.0f, 1e-3f);
  EXPECT_NEAR(b.y, 550.0f, 1e-3f);
}

// Elements in draw order: the later one is on top unless its fader group lets touches through.
TEST(UiHitTest, TopmostWinsAndNonBlockingGroupsLetTouchesThrough) {
  auto element = [](UiRect r, UiGroupState g, bool target = true) {
    UiHitElement e;
    e.rect = r;
    e.group = g;
    e.raycastTarget = target;
    return e;
  };
  UiGroupState open;
  UiGroupState faded = open.Under(0.0f, false, false);  // a hidden claim button
  UiRect big{{0, 0}, {100, 100}}, small{{40, 40}, {20, 20}};

  std::vector<UiHitElement> els = {element(big, open), element(small, open)};
  EXPECT_EQ(UiHitTestTopmost(els, {50, 50}), 1);
  EXPECT_EQ(UiHitTestTopmost(els, {10, 10}), 0);
  EXPECT_EQ(UiHitTestTopmost(els, {150, 10}), -1);

  els[1].group = faded;
  EXPECT_EQ(UiHitTestTopmost(els, {50, 50}), 0);

  // A child of a non-blocking group stays non-blocking even if its own group blocks.
  els[1].group = faded.Under(1.0f, true, true);
  EXPECT_EQ(UiHitTestTopmost(els, {50, 50}), 0);
  EXPECT_FALSE(els[1].group.interactable);
  EXPECT_EQ(els[1].group.alpha, 0.0f);
  // ... unless it ignores its parents' groups.
  els[1].group = faded.Under(1.0f, true, true, true);
  EXPECT_EQ(UiHitTestTopmost(els, {50, 50}), 1);

  // Pictures that are not ray-cast targets never block.
  els[1] = element(small, open, false);
  EXPECT_EQ(UiHitTestTopmost(els, {50, 50}), 0);
}

TEST(UiHitTest, RotatedElementUsesItsOwnFrame) {
  RectLayoutData d;
  d.sizeDelta = {200, 20};
  d.rotation = 90.0f;
  RectLayoutResult r = LayoutRect(d, UiRect{{0, 0}, {400, 400}});
  UiHitElement e;
  e.rect = r.rect;
  e.screenToLocal = r.localToParent.Inverse();
  std::vector<UiHitElement> els = {e};
  EXPECT_EQ(UiHitTestTopmost(els, {200, 290}), 0);   // along the turned long side
  EXPECT_EQ(UiHitTestTopmost(els, {290, 200}), -1);  // where it lay before turning
}
