#pragma once
// The whole game headless over the shipped content, with a scratch save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalVars.h"
#include "game/core/LevelLaunch.h"
#include "game/level/GamePlayManager.h"
#include "game/menus/WeaponMenuManager.h"
#include "game/menus/WeaponMenuWeaponUI.h"

namespace dftest {

struct GameHarness {
  explicit GameHarness(const std::string& name, glm::ivec2 screen = {1280, 720}, bool keepSave = false,
                       bool autoplay = false, std::uint64_t seed = 1) {
    saveDir = std::filesystem::temp_directory_path() / ("dayfall-game-" + std::to_string(::getpid()) + "-" + name);
    if (!keepSave) std::filesystem::remove_all(saveDir);
    df::EngineOptions o;
    o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
    o.saveDir = saveDir;
    o.seed = seed;
    engine = std::make_unique<df::Engine>(o);
    runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen,
                                            nullptr, false, autoplay);
  }
  ~GameHarness() {
    if (engine) engine->SetService<LevelLaunch>(nullptr);
    runtime.reset();
    engine.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0f / 60.0f);
  }
  // Boots from the splash scene with day `level` asked for, as `dayfall --level N` does.
  void Launch(int level) {
    launch.level = level;
    engine->SetService<LevelLaunch>(&launch);
    engine->scenes.LoadScene("Splash");
  }
  // Launch, then run until the level scene is up and `settle` frames more.
  bool StartLevel(int level, int settle = 30) {
    Launch(level);
    if (!RunUntilScene("Level")) return false;
    Frames(settle);
    return true;
  }
  // Launch, then frames until the level's manager is up: nullptr when it never comes, with
  // the message in `loadError` when a scene failed to load.
  GamePlayManager* RunUntilLevel(int level, std::string& loadError, int limit = 1200) {
    auto previous = engine->scenes.onLoadError;
    engine->scenes.onLoadError = [&loadError](const std::string& e) { loadError = e; };
    Launch(level);
    GamePlayManager* gpm = nullptr;
    for (int i = 0; i < limit && loadError.empty() && !gpm; ++i) {
      Frames(1);
      if (engine->world.activeScene().name == "Level") gpm = engine->world.FindObjectOfType<GamePlayManager>();
    }
    engine->scenes.onLoadError = std::move(previous);
    return gpm;
  }
  // Runs until the named scene is active, at most `limit` frames.
  bool RunUntilScene(const std::string& scene, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (engine->world.activeScene().name == scene) return true;
      Frames(1);
    }
    return engine->world.activeScene().name == scene;
  }

  // Frames until the fade from black no longer covers the interface (it takes every touch).
  void WaitForFader() {
    GlobalVars* g = engine->world.FindObjectOfType<GlobalVars>(true);
    df::Transform* fader = g ? g->gameObject().transform().Find("Fader/Screen") : nullptr;
    for (int i = 0; i < 300 && fader && fader->gameObject().activeInHierarchy(); ++i) Frames(1);
    Frames(2);
  }
  // A finger down and up on the middle of an interface object, then `settle` frames.
  void TapObject(df::GameObject& o, int settle = 3) {
    const glm::vec2 p = o.GetComponent<df::RectTransform>()->ScreenRect().center();
    df::Input& in = *engine->GetService<df::Input>();
    in.Queue(df::InputEvent::Pointer(df::InputEvent::Type::PointerDown, 1, p));
    Frames(1);
    in.Queue(df::InputEvent::Pointer(df::InputEvent::Type::PointerUp, 1, p));
    Frames(settle);
  }
  // In the weapons scene: taps the card at `position` once the scene is shown.
  void TapWeaponCard(int position, int settle = 3) {
    WeaponMenuManager* menu = engine->world.FindObjectOfType<WeaponMenuManager>();
    ASSERT_NE(menu, nullptr);
    ASSERT_LT(position, static_cast<int>(menu->weaponMenuWeaponUIs.size()));
    WaitForFader();
    TapObject(menu->weaponMenuWeaponUIs[static_cast<size_t>(position)]->gameObject(), settle);
  }

  std::filesystem::path saveDir;
  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<GameRuntime> runtime;
  LevelLaunch launch;
};

}  // namespace dftest
