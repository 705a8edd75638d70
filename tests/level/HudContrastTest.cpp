// The level HUD reads on every atmosphere: the day label, drawn over the shipped level's
// sky in a real window, stands out from what surrounds its glyphs by a clear luminance
// margin, on day, night, winter and cloudy levels alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/render/SdlWindow.h"
#include "game/core/GlobalVars.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
// What a readable label needs between its letters and the pixels right around them.
constexpr float kMinLuminanceMargin = 0.45f;

struct Region {
  int x, y, w, h;  // GL pixels, origin bottom left
};

float Luminance(const std::uint8_t* p) {
  return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
}

struct LabelContrast {
  int fillPixels = 0;
  float fill = 0.0f;      // mean luminance of the letters
  float surround = 0.0f;  // median luminance of the pixels just around them
};

// `withHud` and `sceneOnly` are the same frame drawn with and without the interface; the
// label is where they differ, its letters the bright part of that.
LabelContrast Measure(const std::vector<std::uint8_t>& withHud, const std::vector<std::uint8_t>& sceneOnly, int w,
                      int h) {
  std::vector<char> fill(std::size_t(w) * h, 0);
  LabelContrast c;
  for (int i = 0; i < w * h; ++i) {
    const std::uint8_t* a = &withHud[std::size_t(i) * 4];
    const std::uint8_t* b = &sceneOnly[std::size_t(i) * 4];
    int diff = 0;
    for (int k = 0; k < 3; ++k) diff = std::max(diff, std::abs(int(a[k]) - int(b[k])));
    if (diff > 20 && Luminance(a) >= 0.85f) {
      fill[std::size_t(i)] = 1;
      c.fill += Luminance(a);
      ++c.fillPixels;
    }
  }
  if (c.fillPixels == 0) return c;
  c.fill /= float(c.fillPixels);
  std::vector<float> ring;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (fill[std::size_t(y) * w + x]) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < w && ny < h && fill[std::size_t(ny) * w + nx];
        }
      if (near) ring.push_back(Luminance(&withHud[(std::size_t(y) * w + x) * 4]));
    }
  std::nth_element(ring.begin(), ring.begin() + std::ptrdiff_t(ring.size() / 2), ring.end());
  c.surround = ring[ring.size() / 2];
  return c;
}

TEST(HudContrast, DayLabelReadsOnEveryAtmosphere) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  df::WindowConfig cfg;
  cfg.width = kWidth;
  cfg.height = kHeight;
  cfg.vsync = false;
  cfg.offscreenWithoutDisplay = true;
  df::WindowOpenResult opened;
  std::unique_ptr<df::SdlWindow> window = df::SdlWindow::Open(cfg, opened);
  ASSERT_NE(window, nullptr) << opened.message;
  df::RendererCreateResult created = df::CreateRenderer(*window);
  ASSERT_NE(created.renderer, nullptr) << created.message;
  df::Renderer* renderer = created.renderer.get();

  df::EngineOptions o;
  o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = std::filesystem::temp_directory_path() / "dayfall-hud-contrast";
  df::Engine engine(o);
  GameRuntime runtime(engine, window.get(), std::move(created.renderer), window->drawableSize(), nullptr);
  GlobalVars* g = engine.resources.Instantiate("GlobalVars")->GetComponent<GlobalVars>();
  ASSERT_NE(g, nullptr);

  // Shipped levels 1..4 are day, night, winter and cloudy.
  const char* atmospheres[] = {"day", "night", "winter", "cloudy"};
  // The day label sits at the top left, alone there.
  const Region label{0, int(kHeight * 0.86f), int(kWidth * 0.4f), kHeight - int(kHeight * 0.86f)};
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE(atmospheres[level - 1]);
    g->currentLevelInd = level;
    engine.scenes.LoadScene("Level");
    for (int i = 0; i < 100; ++i) engine.RunFrame(1.0f / 60.0f);
    runtime.render.Gather();
    df::RenderFrame frame = runtime.render.frame();
    std::vector<std::uint8_t> withHud, sceneOnly;
    renderer->Render(frame);
    ASSERT_TRUE(renderer->ReadPixels(label.x, label.y, label.w, label.h, withHud));
    frame.ui = nullptr;
    renderer->Render(frame);
    ASSERT_TRUE(renderer->ReadPixels(label.x, label.y, label.w, label.h, sceneOnly));
    const LabelContrast c = Measure(withHud, sceneOnly, label.w, label.h);
    ASSERT_GT(c.fillPixels, 150) << "the day label did not draw";
    EXPECT_GE(c.fill - c.surround, kMinLuminanceMargin)
        << "letters " << c.fill << " over surroundings " << c.surround;
  }
  engine.Shutdown();
}

}  // namespace
