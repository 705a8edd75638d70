/*
 * Gives each test its own engine and data folder: SetUp builds them, Write adds content files,
 * Frames steps the engine and TearDown removes both. A derived fixture must call the base SetUp
 * before it uses `engine`.
 */
#pragma once
// A headless engine over a scratch data folder, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

namespace dftest {

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    root = std::filesystem::temp_directory_path() /
           ("dayfall-core-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    df::EngineOptions o;
    o.dataDir = root / "data";
    engine = std::make_unique<df::Engine>(o);
  }
  void TearDown() override {
    // The engine goes first, so it is never left running over a deleted folder.
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& relative, const std::string& text) {
    const auto p = root / "data" / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when Write
    // returns.
    std::ofstream(p) << text;
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->RunFrame(dt);
  }
  df::World& world() { return engine->world; }

  std::filesystem::path root;
  std::unique_ptr<df::Engine> engine;
};

}  // namespace dftest
