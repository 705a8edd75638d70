// The engine's audio component on the silent backend: fields reach the mixer, one-shots
// overlap the clip, hiding an object silences it, and the listener scales everything.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<df::Engine>();
    system = std::make_unique<df::AudioSystem>(*engine);
    auto b = std::make_unique<df::SilentBackend>();
    silent = b.get();
    df::AudioDevice::Install(std::move(b));
    go = engine->world.CreateGameObject("Speaker");
    src = go->AddComponent<df::AudioSource>();
  }
  void TearDown() override {
    system.reset();
    engine.reset();
    df::AudioDevice::Close();
    df::AudioListener::SetVolume(1.0f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(0.05f);
  }
  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<df::AudioSystem> system;
  df::SilentBackend* silent = nullptr;
  df::GameObject* go = nullptr;
  df::AudioSource* src = nullptr;
};

TEST_F(AudioSourceTest, FieldsReachTheMixerAndTimeRunsOnRealFrames) {
  src->clip = df::AudioClip::Tone("t", 1.0f);
  src->volume = 0.4f;
  src->pitch = 2.0f;
  src->Play();
  EXPECT_EQ(silent->playingCount(), 1);
  src->volume = 0.1f;  // changed mid-play: pushed in the frame's audio phase
  engine->time.timeScale = 0.0f;  // a paused game still hears its sounds end
  Frames(1);
  EXPECT_FLOAT_EQ(silent->Gain(1), 0.1f);
  EXPECT_FLOAT_EQ(silent->Pitch(1), 2.0f);
  Frames(8);
  EXPECT_TRUE(src->isPlaying());
  Frames(3);  // 0.6 s at pitch 2 covers the 1 s clip
  EXPECT_FALSE(src->isPlaying());
  src->mute = true;
  src->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(silent->Gain(1), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
  src->clip = df::AudioClip::Tone("long", 2.0f);
  src->Play();
  auto line = df::AudioClip::Tone("line", 0.3f);
  src->PlayOneShot(line, 0.5f);
  src->PlayOneShot(line, 0.5f);
  EXPECT_EQ(silent->playingCount(), 3);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  src->PlayOneShot(line);
  EXPECT_TRUE(src->isPlaying()) << "a one-shot alone keeps the source playing";
  Frames(7);
  EXPECT_FALSE(src->isPlaying());
  for (int i = 0; i < 10; ++i) src->PlayOneShot(line);  // more than the one-shot voices: oldest reused
  EXPECT_LE(silent->playingCount(), 4);
}

TEST_F(AudioSourceTest, HidingStopsAndTheListenerSetsTheMasterVolume) {
  src->clip = df::AudioClip::Tone("t", 5.0f);
  src->loop = true;
  src->Play();
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  df::AudioListener::SetVolume(0.0f);
  EXPECT_FLOAT_EQ(silent->listenerGain(), 0.0f);
  df::AudioListener::SetVolume(3.0f);
  EXPECT_FLOAT_EQ(df::AudioListener::volume(), 1.0f);
  // a source from a closed backend reads as silent rather than touching freed voices
  go->SetActive(true);
  src->Play();
  df::AudioDevice::Install(std::make_unique<df::SilentBackend>());
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
}

TEST(AudioDeviceChoice, HeadlessIsSilentAndLoopbackOpensOnRequest) {
  df::Engine engine;  // headless by default
  df::AudioSystem audio(engine);
  EXPECT_EQ(audio.kind(), df::AudioBackendKind::Silent);
  std::string why;
  df::AudioBackendKind k = df::AudioDevice::Open(df::AudioBackendKind::OpenALLoopback, &why);
  EXPECT_EQ(k, df::AudioBackendKind::OpenALLoopback) << why;
  EXPECT_TRUE(df::AudioDevice::Backend().Deterministic());
  df::AudioDevice::Close();
}

}  // namespace
