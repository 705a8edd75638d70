/*
 * Runs the music player on the silent backend, where time moves only through Frames, so fades and
 * positions can be checked exactly. Each test builds a player with two stage tracks and zero to
 * three stealth layers, calls its play and end methods, and reads its sources and indices
 * directly. A single source carries the stage track, while each stealth layer has its own. Fades
 * and slow motion take effect as frames run, so those tests advance at least one frame before
 * looking.
 */
#include "GameAudioFixture.h"
#include "game/audio/GiveMeTheMusic.h"

namespace {

class MusicTest : public GameAudioTest {
 protected:
  static stageMusic Track(const char* name, float seconds, float volume) {
    stageMusic s;
    s.name = name;
    s.music.clip = df::AudioClip::Tone(name, seconds);
    s.music.volume = volume;
    return s;
  }
  GiveMeTheMusic* Player(int layers) {
    return Make<GiveMeTheMusic>("Music", [&](GiveMeTheMusic& g) {
      g.stageMusics = {Track("calm", 30, 0.6f), Track("fight", 30, 0.8f)};
      const char* names[3] = {"low", "mid", "high"};
      // Layers get volumes 0.3, 0.4 and 0.5, so a volume alone tells which one is raised. There
      // are three names, so layers must not exceed 3.
      for (int i = 0; i < layers; ++i) g.stealthMusics.push_back(Track(names[i], 20, 0.3f + 0.1f * i));
    });
  }
  static float LayerVolume(GiveMeTheMusic* g, int i) { return g->stealthSources[size_t(i)]->volume; }
};

TEST_F(MusicTest, ATrackStartsOnceAndCarriesOnWhenAskedAgain) {
  GiveMeTheMusic* g = Player(0);
  g->PlayMusic(1);
  df::AudioSource& track = *g->audioSource;
  EXPECT_TRUE(track.isPlaying());
  EXPECT_TRUE(track.loop);
  EXPECT_FLOAT_EQ(track.volume, 0.8f);
  EXPECT_FLOAT_EQ(g->currentVolume, 0.8f);
  Frames(60);
  float t = track.time();
  // 60 frames of 1/60 s are one second of play; 0.9 leaves room for a late start.
  EXPECT_GT(t, 0.9f);
  g->PlayMusic(1);
  EXPECT_GE(track.time(), t) << "the same track must not restart";
  // ...unless it is fading out: then it starts again from the top
  g->EndMusic();
  g->PlayMusic(1);
  EXPECT_LT(track.time(), 0.01f);
  EXPECT_FALSE(g->musicEnd);
  g->PlayMusic(7);  // no such track: nothing changes
  EXPECT_EQ(track.clip, g->stageMusics[1].music.clip);
}

TEST_F(MusicTest, WithSoundOffTheTrackIsSetButNotStarted) {
  globals->gameData->soundOn = false;
  GiveMeTheMusic* g = Player(2);
  g->PlayMusic(0);
  EXPECT_EQ(g->audioSource->clip, g->stageMusics[0].music.clip);
  EXPECT_FLOAT_EQ(g->audioSource->volume, 0.6f);
  EXPECT_FALSE(g->audioSource->isPlaying());
  g->PlayStealthMusic();  // layers start silent but none is raised
  EXPECT_EQ(g->stealthMusicIndex, 0);
  EXPECT_FLOAT_EQ(LayerVolume(g, 0), 0.0f);
  EXPECT_FLOAT_EQ(LayerVolume(g, 1), 0.0f);
}

TEST_F(MusicTest, StealthLayersRiseInStepAndStopAfterTheLast) {
  GiveMeTheMusic* g = Player(3);
  struct Step {
    // audible is the layer raised by the call and nextIndex the one the next call would raise.
    // With three layers the third call leaves nextIndex at 3, one past the last, and further calls
    // change nothing.
    int audible, nextIndex;
  } steps[] = {{0, 1}, {1, 2}, {2, 3}, {2, 3}, {2, 3}};
  for (const Step& s : steps) {
    g->PlayStealthMusic();
    Frames(10);
    EXPECT_EQ(g->currentStealthMusicIndex, s.audible);
    EXPECT_EQ(g->stealthMusicIndex, s.nextIndex);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(g->stealthSources[size_t(i)]->isPlaying());
      EXPECT_FLOAT_EQ(LayerVolume(g, i), i == s.audible ? 0.3f + 0.1f * i : 0.0f) << "layer " << i;
    }
  }
  // all layers started together, so they are at the same place in their loops
  float t0 = g->stealthSources[0]->time();
  for (int i = 1; i < 3; ++i) EXPECT_FLOAT_EQ(g->stealthSources[size_t(i)]->time(), t0);
}

TEST_F(MusicTest, TwoLayersThreeCallsLeaveLayerOneAudible) {
  GiveMeTheMusic* g = Player(2);
  for (int i = 0; i < 3; ++i) g->PlayStealthMusic();
  Frames(1);
  EXPECT_EQ(g->currentStealthMusicIndex, 1);
  EXPECT_FLOAT_EQ(LayerVolume(g, 1), 0.4f);
  EXPECT_FLOAT_EQ(LayerVolume(g, 0), 0.0f);
}

TEST_F(MusicTest, EndingFadesToSilenceThenStops) {
  GiveMeTheMusic* g = Player(2);
  g->PlayMusic(0);
  g->PlayStealthMusic();
  g->PlayStealthMusic();
  g->EndMusic();  // ends the stealth layers too
  EXPECT_TRUE(g->musicEnd);
  EXPECT_TRUE(g->musicEndStealth);
  EXPECT_FALSE(g->stealthMusicStarted);
  EXPECT_EQ(g->stealthMusicIndex, 0);
  // Two stealth calls have raised layer 1, so it is the layer whose fade can be followed.
  float prevTrack = g->audioSource->volume, prevLayer = LayerVolume(g, 1);
  int frames = 0;
  // The limit ends the loop if the fade never stops the layer. At 0.1 s a frame, the 50 frames
  // allowed below are 5 s, well inside the 20 s clip, so the stop must come from the fade.
  while (g->stealthSources[1]->isPlaying() && frames < 5000) {
    Frames(1, 0.1f);
    ++frames;
    EXPECT_LE(g->audioSource->volume, prevTrack);
    prevTrack = g->audioSource->volume;
    // The layer must fall strictly while it plays; the frame that stops it is left out.
    if (g->stealthSources[1]->isPlaying()) {
      EXPECT_LT(LayerVolume(g, 1), prevLayer);
      prevLayer = LayerVolume(g, 1);
    }
  }
  // 0.4 falling by 3.5 % a frame reaches 0.1 after about 39 frames
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 50);
  EXPECT_LE(LayerVolume(g, 1), 0.1f);
  EXPECT_FALSE(g->stealthSources[0]->isPlaying());
  EXPECT_TRUE(g->audioSource->isPlaying()) << "the track fades but keeps running";
  // Below 30 % of its starting volume, 0.6 * 0.3 = 0.18.
  EXPECT_LT(g->audioSource->volume, 0.6f * 0.3f);
}

TEST_F(MusicTest, SlowMotionPitchesTheTrackAndANewTrackEndsStealth) {
  GiveMeTheMusic* g = Player(2);
  g->PlayMusic(0);
  globals->slowMotionEffect = true;
  Frames(1);
  // 0.5 is the slowMoPitch that the fixture puts in the configuration.
  EXPECT_FLOAT_EQ(g->audioSource->pitch, 0.5f);
  globals->slowMotionEffect = false;
  Frames(1);
  EXPECT_FLOAT_EQ(g->audioSource->pitch, 1.0f);

  g->PlayStealthMusic();
  g->PlayMusic(1);
  EXPECT_FALSE(g->stealthMusicStarted);
  EXPECT_TRUE(g->musicEndStealth);
}

}  // namespace
