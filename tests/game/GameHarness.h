#pragma once
// The whole game headless over the shipped content, with a scratch save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"

namespace dftest {

struct GameHarness {
  explicit GameHarness(const std::string& name, glm::ivec2 screen = {1280, 720}, bool keepSave = false,
                       bool autoplay = false) {
    saveDir = std::filesystem::temp_directory_path() / ("dayfall-game-" + std::to_string(::getpid()) + "-" + name);
    if (!keepSave) std::filesystem::remove_all(saveDir);
    df::EngineOptions o;
    o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
    o.saveDir = saveDir;
    engine = std::make_unique<df::Engine>(o);
    runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen,
                                            nullptr, false, autoplay);
  }
  ~GameHarness() {
    runtime.reset();
    engine.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0f / 60.0f);
  }
  // Runs until the named scene is active, at most `limit` frames.
  bool RunUntilScene(const std::string& scene, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (engine->world.activeScene().name == scene) return true;
      Frames(1);
    }
    return engine->world.activeScene().name == scene;
  }

  std::filesystem::path saveDir;
  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<GameRuntime> runtime;
};

}  // namespace dftest
