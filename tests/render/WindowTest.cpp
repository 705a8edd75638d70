/*
 * Opens windows under controlled display settings and checks which window, driver and renderer
 * come back. NoDisplayEnv empties the process environment first, so OpenWindow must either report
 * NoDisplay or, when the config allows it, choose SDL's offscreen driver itself. CreateRenderer
 * then takes the opened window and picks a GL or headless renderer to match it. The event test
 * pushes SDL events into the process-wide queue, which PollEvents drains.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/Window.h"

namespace {

using namespace df;

// Clears the display variables for one test and puts them back after.
class NoDisplayEnv {
 public:
  NoDisplayEnv() {
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      // The value is copied into a string because the pointer from getenv may not outlive the
      // unsetenv below; nullopt keeps "was not set" apart from "set but empty".
      _saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  ~NoDisplayEnv() {
    for (std::size_t i = 0; i < _saved.size(); ++i) {
      if (_saved[i]) setenv(kNames[i], _saved[i]->c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }

 private:
  static constexpr const char* kNames[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::optional<std::string>> _saved;
};

TEST(Window, WithoutADisplayTheMessageIsOneLineNamingHeadless) {
  NoDisplayEnv env;
  EXPECT_FALSE(DisplayAvailable());
  WindowConfig cfg;
  WindowOpenResult res;
  auto w = OpenWindow(cfg, res);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(res.status, WindowOpenStatus::NoDisplay);
  EXPECT_NE(res.message.find("--headless"), std::string::npos);
  EXPECT_EQ(res.message.find('\n'), std::string::npos);
  EXPECT_EQ(std::getenv("SDL_VIDEODRIVER"), nullptr);  // nothing changed behind our back
}

TEST(Window, ScreenshotRunsFallBackToTheOffscreenDriver) {
  // Declared first and so destroyed last: the variables come back only after the renderer and
  // window are gone.
  NoDisplayEnv env;
  WindowConfig cfg;
  cfg.width = 64;
  cfg.height = 48;
  cfg.offscreenWithoutDisplay = true;
  WindowOpenResult res;
  auto w = OpenWindow(cfg, res);
  ASSERT_NE(w, nullptr) << res.message;
  EXPECT_TRUE(res.ok());
  ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
  EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
  EXPECT_TRUE(w->hasGl());
  EXPECT_EQ(w->drawableSize(), glm::ivec2(64, 48));
  auto made = CreateRenderer(*w);
  ASSERT_NE(made.renderer, nullptr) << made.message;
  EXPECT_FALSE(made.renderer->headless());
}

TEST(Window, EventPumpSeesEveryEventAndHandlesQuit) {
  // The final 0 leaves a driver that is already set in place.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowConfig cfg;
  cfg.width = 64;
  cfg.height = 48;
  WindowOpenResult res;
  auto w = OpenWindow(cfg, res);
  ASSERT_NE(w, nullptr) << res.message;
  int keys = 0;
  // The same F11 press must reach this handler and also switch the window's mode.
  w->SetEventHandler([&](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) ++keys;
  });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&key);
  EXPECT_FALSE(w->fullscreen());
  EXPECT_TRUE(w->PollEvents());
  EXPECT_EQ(keys, 1);
  auto* sdl = dynamic_cast<SdlWindow*>(w.get());
  ASSERT_NE(sdl, nullptr);
  // This SDL flag spans more than one bit, so the masked result is compared with the whole value,
  // not with zero.
  const Uint32 fs = SDL_WINDOW_FULLSCREEN_DESKTOP;
  EXPECT_TRUE(w->fullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(sdl->handle()) & fs, fs);
  key.key.repeat = 1;  // a held key does not flicker between modes
  // SDL copies the event into its queue, so the one struct can be altered and pushed again.
  SDL_PushEvent(&key);
  w->PollEvents();
  EXPECT_TRUE(w->fullscreen());
  key.key.repeat = 0;
  SDL_PushEvent(&key);
  w->PollEvents();
  EXPECT_FALSE(w->fullscreen());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(w->PollEvents());
  EXPECT_TRUE(w->quitRequested());
}

TEST(Window, HeadlessWindowHasNoGlAndGetsTheHeadlessRenderer) {
  auto w = OpenHeadlessWindow(320, 200);
  EXPECT_FALSE(w->hasGl());
  EXPECT_TRUE(w->PollEvents());
  auto made = CreateRenderer(*w);
  ASSERT_NE(made.renderer, nullptr);
  EXPECT_TRUE(made.renderer->headless());
  EXPECT_EQ(made.renderer->currentOutputSize(), glm::ivec2(320, 200));
  std::vector<std::uint8_t> px;
  EXPECT_FALSE(made.renderer->ReadPixels(0, 0, 1, 1, px));
  ScreenshotResult shot = made.renderer->SaveScreenshot("out.png");
  EXPECT_FALSE(shot.ok);
  EXPECT_NE(shot.message.find("out.png"), std::string::npos);
  w->RequestQuit();
  EXPECT_FALSE(w->PollEvents());
}

}  // namespace
