#pragma once
// A headless engine over a scratch data folder holding small hand-written level templates,
// with the persistent state and the HUD made in code, so each test shows one rule of the
// level start and stage set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "game/core/GlobalVars.h"
#include "game/level/GamePlayManager.h"

namespace leveltest {

class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes data/<relative>.
  void Write(const std::string& relative, const std::string& text);
  // An empty template (an object with no components), shown or hidden.
  void WriteEmptyTemplate(const std::string& path, bool active = true);
  // Persistent state with one difficulty set-up per entry of `healthRanges` (zombie and enemy
  // health both in [min, max]), progress level `levelInd`, playing level 1 = template 1.
  GlobalVars& MakeGlobals(int levelInd, int difficultySetups = 4, float minHealth = 100, float maxHealth = 100);
  // The level's manager; the level itself starts on the next frame.
  GamePlayManager& StartLevel();
  void Frames(int n);

  std::filesystem::path root;
  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<GameRuntime> runtime;
  GlobalVars* globals = nullptr;
  GamePlayManager* gpm = nullptr;
};

}  // namespace leveltest
