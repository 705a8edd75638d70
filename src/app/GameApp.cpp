#include "app/GameApp.h"

#include "engine/ui/Button.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/AppIcon.h"
#include "app/Automation.h"
#include "app/AppSettings.h"
#include "app/GameRuntime.h"
#include "app/QuitSignals.h"
#include "app/StartChecks.h"
#include "engine/audio/AudioBank.h"
#include "engine/core/ContentError.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Haptics.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/Button.h"
#include "game/core/LevelLaunch.h"

#ifndef DAYFALL_DEFAULT_DATA_DIR
#define DAYFALL_DEFAULT_DATA_DIR "data"
#endif

namespace {

// The window pumps SDL's queue once a frame; input events go on to the SDL input source.
// A minimised window is the desktop's paused application: the game saves then.
class WindowInputSource : public df::InputSource {
 public:
  WindowInputSource(df::Window& window, df::Engine& engine, df::InputSource* replay = nullptr)
      : _window(window), _engine(engine), _replay(replay) {}
  void Poll(df::Input& input) override {
    _window.SetEventHandler([&](const SDL_Event& e) {
      // Pads plugged in or out also matter to rumble.
      df::Haptics::Get().HandleEvent(e);
      Pause(e);
      // A replay's input comes from its recording; the window's is only pumped.
      if (!_replay) _sdl.Handle(e, input);
    });
    _window.PollEvents();
    if (_replay) _replay->Poll(input);
  }

 private:
  void Pause(const SDL_Event& e) {
    const bool hidden = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) ||
                        e.type == SDL_APP_DIDENTERBACKGROUND;
    const bool shown = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) ||
                       e.type == SDL_APP_DIDENTERFOREGROUND;
    if ((hidden && !_paused) || (shown && _paused)) {
      _paused = hidden;
      _engine.Pause(_paused);
    }
  }

  df::Window& _window;
  df::Engine& _engine;
  df::InputSource* _replay;
  df::SdlInputSource _sdl;
  bool _paused = false;
};

// An installed game keeps its content in <prefix>/share/dayfall beside <prefix>/bin.
std::filesystem::path InstalledDataDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "dayfall";
  return std::filesystem::is_regular_file(dir / "scenes" / "Splash.json", ec) ? dir : std::filesystem::path();
}

std::filesystem::path DataDir(const AppOptions& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  if (const char* env = std::getenv("DAYFALL_DATA"); env && *env) return env;
  if (std::filesystem::path installed = InstalledDataDir(); !installed.empty()) return installed;
  return DAYFALL_DEFAULT_DATA_DIR;
}

// The desktop groups windows by this name and matches them to dayfall.desktop.
void NameTheApplication() {
  SDL_SetHint(SDL_HINT_APP_NAME, "Dayfall");
  setenv("SDL_VIDEO_X11_WMCLASS", "dayfall", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "dayfall", 0);
}

// Game seconds a day may take under --days before the bot gives it up (the every-day test's limit).
constexpr float kAutoplayDayLimit = 300.0f;

void Fail(const char* what) { std::fprintf(stderr, "dayfall: %s\n", what); }

// Null with the reason printed when no window can be had.
std::unique_ptr<df::Window> OpenWindow(const AppOptions& options) {
  df::WindowConfig cfg;
  cfg.width = options.width;
  cfg.height = options.height;
  // A screenshot on a machine without a display goes through the off-screen driver.
  cfg.offscreenWithoutDisplay = !options.screenshot.empty();
  df::WindowOpenResult opened;
  std::unique_ptr<df::Window> window = df::SdlWindow::Open(cfg, opened);
  if (opened.ok()) {
    const int iconSize = 64;
    const std::vector<std::uint8_t> icon = DrawAppIcon(iconSize);
    window->SetIcon(icon.data(), iconSize, iconSize);
    return window;
  }
  if (opened.status == df::WindowOpenStatus::NoDisplay) {
    Fail("no display to open a window on; run with --headless to play without one");
  } else {
    Fail(opened.message.c_str());
  }
  return nullptr;
}

// A shown, pressable button of that name is clicked, as a tap would. False while none is.
bool PressButton(df::Engine& engine, const std::string& name) {
  std::vector<df::Button*> buttons;
  engine.world.FindObjectsOfType(buttons);
  for (df::Button* b : buttons) {
    if (b->gameObject().name == name && b->IsInteractable()) {
      b->Click();
      return true;
    }
  }
  return false;
}

// --press NAME...: each a second after the last, once its button is shown (a scene may still
// be fading in); one that never shows within ten seconds is named and skipped.
class ScriptedPresses {
 public:
  explicit ScriptedPresses(const std::vector<std::string>& names) : _names(names) {}
  void AfterFrame(df::Engine& engine, std::int64_t frame) {
    if (_next >= _names.size() || frame < _due) return;
    if (PressButton(engine, _names[_next])) {
      ++_next;
      _due = frame + 60;
      _waitingSince = -1;
      return;
    }
    if (_waitingSince < 0) _waitingSince = frame;
    if (frame - _waitingSince > 600) {
      std::fprintf(stderr, "dayfall: --press %s: no such button is shown\n", _names[_next].c_str());
      ++_next;
      _waitingSince = -1;
    }
  }

 private:
  const std::vector<std::string>& _names;
  size_t _next = 0;
  std::int64_t _due = 60;
  std::int64_t _waitingSince = -1;
};

// The frame loop: until the player quits, a scene fails to load, or a limit is reached.
int RunFrames(const AppOptions& options, df::Engine& engine, df::Window* window, GameRuntime& runtime,
              const std::string& loadError, Automation& automation) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  std::int64_t frames = 0;
  int exitCode = 0;
  const std::optional<std::int64_t> frameLimit = automation.frameLimit() ? automation.frameLimit() : options.frames;
  bool swapPending = false;
  ScriptedPresses presses(options.presses);
  for (;;) {
    // The console may read the last frame's image (a screenshot) before it is swapped away.
    if (!automation.BeforeFrame()) break;
    if (window && swapPending) window->SwapBuffers();
    swapPending = false;
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (options.fixedDt || frames == 0 || automation.stepping()) dt = 1.0f / 60.0f;
    engine.RunFrame(dt);
    ++frames;
    automation.AfterFrame();
    presses.AfterFrame(engine, frames);
    if ((window && window->quitRequested()) || QuitSignals::Received()) engine.Quit();
    const bool limitReached = (frameLimit && frames >= *frameLimit) ||
                              (options.seconds && engine.time.time >= *options.seconds);
    // The back buffer is what the screenshot reads: take it before the swap.
    if (limitReached && !options.screenshot.empty()) {
      const df::ScreenshotResult shot = runtime.renderer->SaveScreenshot(options.screenshot);
      if (!shot.ok) {
        Fail(shot.message.c_str());
        exitCode = 1;
      }
    }
    // Without a console nothing reads the image later: show it now, before any pacing wait.
    if (window && !automation.readsFrames()) window->SwapBuffers();
    else swapPending = window != nullptr;
    if (limitReached || engine.quitRequested()) break;
    // Pace to the target rate unless the display's vsync already does, or time is fixed; a
    // recorded run in a window is paced, as a player plays it.
    const int target = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
    const bool paced = (!options.fixedDt || (window && !options.record.empty())) && !automation.stepping();
    if (paced && !(window && window->vsync())) {
      std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / target)));
    }
  }
  if (window && swapPending) window->SwapBuffers();
  if (const int code = automation.Finish(engine); code != 0 && exitCode == 0) exitCode = code;
  engine.Shutdown();
  if (!loadError.empty()) {
    Fail(loadError.c_str());
    return 2;
  }
  return exitCode;
}

std::filesystem::path SaveDir(const AppOptions& o) { return o.saveDir.empty() ? DefaultSaveDir() : o.saveDir; }

}  // namespace

int PrintNotifications(const AppOptions& options) {
  const std::filesystem::path file = SaveDir(options) / "notifications.json";
  const df::ScheduleReadResult read = df::ReadNotificationSchedule(file);
  if (!read.error.empty()) {
    std::fprintf(stderr, "dayfall: %s: %s\n", file.string().c_str(), read.error.c_str());
    return 1;
  }
  std::fputs(df::DescribeSchedule(read.schedule).c_str(), stdout);
  return 0;
}

int RunGame(const AppOptions& launchOptions) {
  // Before SDL starts anything, so its handlers never replace ours.
  QuitSignals quitSignals;
  AppOptions options = launchOptions;
  Automation automation;
  std::string prepareError;
  if (!automation.Prepare(options, prepareError)) {
    Fail(prepareError.c_str());
    return 2;
  }
  const std::filesystem::path dataDir = DataDir(options);
  if (!std::filesystem::is_directory(dataDir)) {
    std::fprintf(stderr, "dayfall: no content folder at %s (use --data DIR)\n", dataDir.string().c_str());
    return 2;
  }

  // A bank baked beside the content (an installed game) wins over the build tree's.
  if (std::error_code ec; std::filesystem::is_regular_file(dataDir / "audio" / "bank.dfsb", ec))
    df::AudioBank::SetDefaultPath((dataDir / "audio" / "bank.dfsb").string());
  NameTheApplication();

  // The window comes first: without a display there is nothing else to set up.
  std::unique_ptr<df::Window> window;
  if (!options.headless && !(window = OpenWindow(options))) return 1;

  df::EngineOptions eo;
  eo.dataDir = dataDir;
  eo.saveDir = automation.SaveDir(options);
  automation.StartLog(options);
  // A replay keeps nothing on disk: no settings to read, no event files to write.
  AppSettingsResult settings;
  if (!eo.saveDir.empty()) settings = ReadAppSettings(eo.saveDir);
  if (!settings.error.empty()) {
    Fail(settings.error.c_str());
    return 2;
  }
  eo.seed = options.seed;
  eo.headless = options.headless;
  df::Engine engine(eo);
  // The console and the event log hold the engine: they must go first, whichever way out.
  struct DetachAutomation {
    Automation& automation;
    ~DetachAutomation() { automation.Detach(); }
  } detachAutomation{automation};
  if (!engine.prefs.movedAside().empty()) {
    std::fprintf(stderr, "dayfall: the save file could not be read; it was kept as %s and the game starts fresh\n",
                 engine.prefs.movedAside().string().c_str());
  }

  std::unique_ptr<df::Renderer> renderer;
  glm::ivec2 screen(options.width, options.height);
  if (window) {
    df::RendererCreateResult created = df::CreateRenderer(*window);
    if (!created.renderer) {
      Fail(created.message.c_str());
      return 1;
    }
    renderer = std::move(created.renderer);
    screen = window->drawableSize();
  } else {
    renderer = std::make_unique<df::HeadlessRenderer>(screen);
  }
  std::unique_ptr<WindowInputSource> windowInput;
  df::InputSource* replay = automation.ReplaySource(engine);
  if (window) windowInput = std::make_unique<WindowInputSource>(*window, engine, replay);
  df::InputSource* input = windowInput ? windowInput.get() : replay;

  // Bad content anywhere stops the game with one line naming the place.
  try {
    GameRuntime runtime(engine, window.get(), std::move(renderer), screen, input, options.debugDraw,
                        options.autoplay);
    if (options.noAnalytics || !settings.settings.analytics) {
      runtime.UseNoServices();
    } else if (!eo.saveDir.empty()) {
      runtime.UseFileServices(eo.saveDir);
    }
    std::string automationError;
    if (!automation.Start(options, engine, runtime, automationError)) {
      Fail(automationError.c_str());
      return 2;
    }
    if (window) {
      // Held between console steps, the window still answers: input is dropped (the game
      // is not running), a close request stops it.
      automation.SetIdle([w = window.get()] {
        w->SetEventHandler([](const SDL_Event&) {});
        w->PollEvents();
        return !w->quitRequested();
      });
    }
    if (const std::string problem = CheckLaunch(options, engine.resources); !problem.empty()) {
      Fail(problem.c_str());
      return 2;
    }
    int botExit = 0;
    if (runtime.autoplay && options.autoplayDays) {
      // Day after day through the panels' own buttons, one line per day; a lost day ends the run.
      AutoplayBot& bot = *runtime.autoplay;
      bot.playOn = true;
      bot.dayLimit = kAutoplayDayLimit;
      bot.onLevelEnd = [&engine, &bot, &botExit, days = *options.autoplayDays](const AutoplayResult& r) {
        std::printf("%s\n%s\n", DescribeResult(r).c_str(), DescribeQuiet(r).c_str());
        std::fflush(stdout);
        if (!r.won) botExit = 3;
        if (!r.won || static_cast<int>(bot.results().size()) >= days) engine.Quit();
      };
    }
    LevelLaunch launch;
    if (options.level) launch.level = *options.level;
    engine.SetService<LevelLaunch>(&launch);
    std::string loadError;
    engine.scenes.onLoadError = [&](const std::string& e) {
      loadError = e;
      engine.Quit();
    };
    engine.scenes.LoadScene(options.scene);
    const int code = RunFrames(options, engine, window.get(), runtime, loadError, automation);
    engine.SetService<LevelLaunch>(nullptr);
    return code != 0 ? code : botExit;
  } catch (const df::ContentError& e) {
    Fail(e.what());
    return 2;
  }
}
