// The level HUD reads on every atmosphere: the day label, drawn over the shipped level's
// sky in a real window, and the reload button's letter, drawn over the street, stand out
// from what surrounds their glyphs by a clear luminance margin, on day, night, winter and
// cloudy levels alike. Dimmed (nothing to reload), the button still shows its letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalVars.h"
#include "game/core/WeaponChoice.h"
#include "game/hud/GameUIManager.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
// What a readable label needs between its letters and the pixels right around them.
constexpr float kMinLuminanceMargin = 0.45f;
// A dimmed button is drawn at a fifth of its opacity on purpose; its letter must still show.
constexpr float kMinDimmedMargin = 0.12f;

struct Region {
  int x, y, w, h;  // GL pixels, origin bottom left
};

float Luminance(const std::uint8_t* p) {
  return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
}

struct LabelContrast {
  std::vector<char> letters;  // the letters' pixels, row by row
  int fillPixels = 0;
  float fill = 0.0f;      // mean luminance of the letters
  float surround = 0.0f;  // median luminance of the pixels just around them
};

// Measures `pixels` at the letters already found in `c.letters`.
void MeasureAt(const std::vector<std::uint8_t>& pixels, int w, int h, LabelContrast& c) {
  c.fillPixels = 0;
  c.fill = c.surround = 0.0f;
  std::vector<float> ring;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      if (c.letters[i]) {
        c.fill += Luminance(&pixels[i * 4]);
        ++c.fillPixels;
        continue;
      }
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < w && ny < h && c.letters[std::size_t(ny) * w + nx];
        }
      if (near) ring.push_back(Luminance(&pixels[i * 4]));
    }
  if (c.fillPixels == 0 || ring.empty()) return;
  c.fill /= float(c.fillPixels);
  std::nth_element(ring.begin(), ring.begin() + std::ptrdiff_t(ring.size() / 2), ring.end());
  c.surround = ring[ring.size() / 2];
}

// `withHud` and `sceneOnly` are the same frame drawn with and without the interface; the
// label is where they differ, its letters the bright part of that.
LabelContrast Measure(const std::vector<std::uint8_t>& withHud, const std::vector<std::uint8_t>& sceneOnly, int w,
                      int h) {
  LabelContrast c;
  c.letters.assign(std::size_t(w) * h, 0);
  for (int i = 0; i < w * h; ++i) {
    const std::uint8_t* a = &withHud[std::size_t(i) * 4];
    const std::uint8_t* b = &sceneOnly[std::size_t(i) * 4];
    int diff = 0;
    for (int k = 0; k < 3; ++k) diff = std::max(diff, std::abs(int(a[k]) - int(b[k])));
    if (diff > 20 && Luminance(a) >= 0.85f) c.letters[std::size_t(i)] = 1;
  }
  MeasureAt(withHud, w, h, c);
  return c;
}

Region ScreenRegion(const df::GameObject& go) {
  const df::RectTransform* rt = go.GetComponent<df::RectTransform>();
  if (!rt) return {};
  const df::UiRect r = rt->ScreenRect();
  const int x = std::max(0, int(std::floor(r.min.x))), y = std::max(0, int(std::floor(r.min.y)));
  return {x, y, std::min(kWidth, int(std::ceil(r.max().x))) - x, std::min(kHeight, int(std::ceil(r.max().y))) - y};
}

class Shots {
 public:
  Shots(GameRuntime& runtime, df::Renderer& renderer) : _runtime(runtime), _renderer(renderer) {}

  // The current frame at `r`, with the interface and without it.
  bool Take(const Region& r, std::vector<std::uint8_t>& withHud, std::vector<std::uint8_t>& sceneOnly) {
    _runtime.render.Gather();
    df::RenderFrame frame = _runtime.render.frame();
    _renderer.Render(frame);
    if (!_renderer.ReadPixels(r.x, r.y, r.w, r.h, withHud)) return false;
    frame.ui = nullptr;
    _renderer.Render(frame);
    return _renderer.ReadPixels(r.x, r.y, r.w, r.h, sceneOnly);
  }

 private:
  GameRuntime& _runtime;
  df::Renderer& _renderer;
};

TEST(HudContrast, DayLabelAndReloadButtonReadOnEveryAtmosphere) {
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
  Shots shots(runtime, *renderer);

  // Shipped levels 1..4 are day, night, winter and cloudy.
  const char* atmospheres[] = {"day", "night", "winter", "cloudy"};
  // The day label sits at the top left, alone there.
  const Region label{0, int(kHeight * 0.86f), int(kWidth * 0.4f), kHeight - int(kHeight * 0.86f)};
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE(atmospheres[level - 1]);
    g->currentLevelInd = level;
    ASSERT_TRUE(ChooseWeaponSlot(*g, 0));  // as the weapons menu's first card
    engine.scenes.LoadScene("Level");
    for (int i = 0; i < 100; ++i) engine.RunFrame(1.0f / 60.0f);
    std::vector<std::uint8_t> withHud, sceneOnly;
    ASSERT_TRUE(shots.Take(label, withHud, sceneOnly));
    const LabelContrast day = Measure(withHud, sceneOnly, label.w, label.h);
    ASSERT_GT(day.fillPixels, 150) << "the day label did not draw";
    EXPECT_GE(day.fill - day.surround, kMinLuminanceMargin)
        << "day letters " << day.fill << " over surroundings " << day.surround;

    // The reload button lights once a shot is missing from a magazine with a reserve behind it,
    // and dims again when the magazine is full.
    GameUIManager* hud = engine.world.FindObjectOfType<GameUIManager>();
    PlayerController* player = engine.world.FindObjectOfType<PlayerController>();
    ASSERT_TRUE(hud && hud->reloadBtnCanvas && player);
    Shooting* shooting = player->_shooting.Get();
    ASSERT_TRUE(shooting && shooting->_currentWeapon);
    Weapon& weapon = *shooting->_currentWeapon;
    ASSERT_GT(weapon._totalBulletCount, 0);
    const Region button = ScreenRegion(hud->reloadBtnCanvas->gameObject());
    ASSERT_GT(button.w * button.h, 400) << "the reload button has no place on screen";

    weapon._loadedBulletCount = weapon._capacity - 1;
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_GT(hud->reloadBtnCanvas->alpha, 0.9f);
    ASSERT_TRUE(shots.Take(button, withHud, sceneOnly));
    LabelContrast reload = Measure(withHud, sceneOnly, button.w, button.h);
    ASSERT_GT(reload.fillPixels, 60) << "the reload letter did not draw";
    EXPECT_GE(reload.fill - reload.surround, kMinLuminanceMargin)
        << "reload letter " << reload.fill << " over surroundings " << reload.surround;

    weapon._loadedBulletCount = weapon._capacity;
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_LT(hud->reloadBtnCanvas->alpha, 0.5f);
    ASSERT_TRUE(shots.Take(button, withHud, sceneOnly));
    MeasureAt(withHud, button.w, button.h, reload);
    EXPECT_GE(reload.fill - reload.surround, kMinDimmedMargin)
        << "dimmed reload letter " << reload.fill << " over surroundings " << reload.surround;
  }
  engine.Shutdown();
}

}  // namespace
