#pragma once
// A headless engine with the silent backend, the persistent state (with a fresh save record
// and configuration) and a frame clock: the world the game's sound code runs in.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/audio/AudioClips.h"
#include "game/core/GlobalVars.h"

class GameAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    df::EngineOptions o;
    o.headless = true;
    o.seed = 1234;
    engine = std::make_unique<df::Engine>(o);
    audio = std::make_unique<df::AudioSystem>(*engine);
    ASSERT_EQ(audio->kind(), df::AudioBackendKind::Silent);
    globals = MakeGlobals();
  }
  void TearDown() override {
    audio.reset();
    engine.reset();
    df::AudioDevice::Close();
  }
  // Creates T on a hidden object, lets the test fill its editor fields, then shows it so
  // Awake sees them.
  template <class T, class F> T* Make(const char* name, F&& fill) {
    df::GameObject* go = engine->world.CreateGameObject(name);
    go->SetActive(false);
    T* t = go->AddComponent<T>();
    fill(*t);
    go->SetActive(true);
    return t;
  }
  // The persistent state as boot leaves it: a save record and the configuration in place
  // before it wakes.
  GlobalVars* MakeGlobals() {
    return Make<GlobalVars>("GlobalVars", [](GlobalVars& g) {
      g.gameData.ptr = std::make_shared<GameDatas>();
      g.gameConfig.ptr = std::make_shared<GameConfig>();
      g.gameConfig->slowMoPitch = 0.5f;
    });
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->RunFrame(dt);
  }
  static AudioClips Entry(int id, std::vector<df::AudioClipPtr> clips, float volume = 1.0f, float pitch = 1.0f,
                          bool loop = false) {
    AudioClips e;
    e.name = "e" + std::to_string(id);
    e.id = id;
    e.volume = volume;
    e.pitch = pitch;
    e.loop = loop;
    e.clip = std::move(clips);
    return e;
  }
  static df::AudioClipPtr Tone(float seconds, const char* name = "tone") { return df::AudioClip::Tone(name, seconds); }

  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<df::AudioSystem> audio;
  GlobalVars* globals = nullptr;
};
