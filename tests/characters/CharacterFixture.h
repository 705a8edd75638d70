#pragma once
// A headless engine over an empty scratch data folder; characters and props are put together
// in code, piece by piece, so each test shows one set-up rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../ScratchData.h"
#include "app/GameRuntime.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace chartest {

class CharacterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dftest::MakeScratchData("dayfall-chars-");
    df::EngineOptions o;
    o.dataDir = root / "data";
    o.seed = 11;
    engine = std::make_unique<df::Engine>(o);
    const glm::ivec2 screen{640, 360};
    runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen, nullptr);
  }
  void TearDown() override {
    runtime.reset();
    engine.reset();
    std::filesystem::remove_all(root);
  }

  df::World& world() { return engine->world; }
  df::GameObject* Make(const std::string& name, df::GameObject* parent = nullptr, bool active = true) {
    df::GameObject* go = world().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    if (!active) go->SetActive(false);
    return go;
  }
  // A child object carrying a renderer: one skin variant.
  df::MeshRenderer* Skin(df::GameObject* holder, const std::string& name) {
    return Make(name, holder)->AddComponent<df::MeshRenderer>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0f / 60.0f);
  }

  std::filesystem::path root;
  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<GameRuntime> runtime;
};

}  // namespace chartest
