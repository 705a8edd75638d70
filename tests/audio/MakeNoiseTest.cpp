/*
 * Checks how sound ids become playing sources. The manager walks its list of entries, picks a clip
 * for those matching the id, and plays it on a source from a fixed pool whose tags record which id
 * holds which source. Tests play ids, run frames so that finished sources are freed, and then read
 * sources and tags by index. The last one goes through PlaySound, which finds the manager by
 * itself.
 */
#include "GameAudioFixture.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/PlaySound.h"

namespace {

class MakeNoiseTest : public GameAudioTest {
 protected:
  MakeNoise* Manager(std::vector<AudioClips> list, int pool = 10) {
    return Make<MakeNoise>("MakeNoise", [&](MakeNoise& m) {
      m.AudioList = std::move(list);
      // The list and pool size are filled in while the object is still hidden, because the sources
      // are made from them when it wakes.
      m._sourceCount = pool;
    });
  }
  static df::AudioSource& Src(MakeNoise* m, int i) { return *m->_sources[size_t(i)]; }
  static int Tag(MakeNoise* m, int i) { return m->_audiotagss[size_t(i)]->_id; }
};

TEST_F(MakeNoiseTest, VariantsNeverRepeatAndASingleClipNeverMovesLastPlayed) {
  auto a = Tone(0.05f, "a"), b = Tone(0.05f, "b"), c = Tone(0.05f, "c"), only = Tone(0.05f, "only");
  auto two = Entry(1, {a, b}), three = Entry(2, {a, b, c}), one = Entry(3, {only});
  // 5 is no valid index for a single clip, so it can only survive if such an entry leaves
  // lastPlayed alone.
  one.lastPlayed = 5;
  MakeNoise* m = Manager({two, three, one});
  df::AudioClipPtr prev2, prev3;
  for (int i = 0; i < 40; ++i) {
    m->PlaySFX(1, 1);
    // All sources are free at the start of each pass and are taken in order, so ids 1, 2 and 3
    // land on sources 0, 1 and 2.
    df::AudioClipPtr now = Src(m, 0).clip;
    if (prev2) EXPECT_NE(now, prev2) << "two variants must alternate strictly, play " << i;
    prev2 = now;
    EXPECT_EQ(m->AudioList[0].lastPlayed, now == a ? 0 : 1);

    m->PlaySFX(2, 1);
    df::AudioClipPtr now3 = Src(m, 1).clip;
    EXPECT_NE(now3, prev3);
    prev3 = now3;

    m->PlaySFX(3, 1);
    EXPECT_EQ(Src(m, 2).clip, only);
    // Six frames are 0.1 s, twice the length of the clips.
    Frames(6);  // every clip has ended; the sources are free again
  }
  EXPECT_EQ(m->AudioList[2].lastPlayed, 5);
}

TEST_F(MakeNoiseTest, PitchVolumeAndSlowMotion) {
  struct Case {
    // An entry pitch below 0.1 counts as unset and plays at 1, while 0.1 itself is used as it is.
    // Slow motion then multiplies by 0.5: unset gives 0.5 and 1.5 gives 0.75.
    float entryPitch;
    bool slowMo;
    float expected;
  } cases[] = {{0.0f, false, 1.0f},  {0.05f, false, 1.0f}, {0.099f, false, 1.0f}, {0.1f, false, 0.1f},
               {1.5f, false, 1.5f},  {0.0f, true, 0.5f},   {1.5f, true, 0.75f}};
  std::vector<AudioClips> list;
  for (int i = 0; i < 7; ++i) list.push_back(Entry(i, {Tone(1.0f)}, 0.8f, cases[i].entryPitch));
  MakeNoise* m = Manager(list);
  m->sfxVolume = 0.5f;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    globals->slowMotionEffect = cases[i].slowMo;
    m->PlaySFX(i, 0.7f);
    EXPECT_FLOAT_EQ(Src(m, i).pitch, cases[i].expected);
    // Manager, entry and call volumes multiply: 0.5 * 0.8 * 0.7 = 0.28.
    EXPECT_FLOAT_EQ(Src(m, i).volume, 0.5f * 0.8f * 0.7f);
  }
}

TEST_F(MakeNoiseTest, SameIdRestartsOneSourceAndAFullPoolTakesSourceZeroAsItIs) {
  MakeNoise* m = Manager({Entry(1, {Tone(2.0f)}), Entry(2, {Tone(2.0f)}), Entry(3, {Tone(2.0f)}), Entry(4, {Tone(2.0f)})}, 3);
  m->PlaySFX(1, 1);
  Frames(30);
  EXPECT_GT(Src(m, 0).time(), 0.4f);
  m->PlaySFX(1, 1);  // twice in one frame, and again later: always the same source, restarted
  m->PlaySFX(1, 1);
  EXPECT_LT(Src(m, 0).time(), 0.01f);
  EXPECT_FALSE(Src(m, 1).isPlaying());
  EXPECT_EQ(Tag(m, 0), 1);

  m->PlaySFX(2, 1);
  m->PlaySFX(3, 1);
  EXPECT_EQ(Tag(m, 1), 2);
  EXPECT_EQ(Tag(m, 2), 3);
  m->PlaySFX(4, 1);  // every source busy, none with id 4
  EXPECT_EQ(Src(m, 0).clip, m->AudioList[3].clip[0]);
  EXPECT_EQ(Tag(m, 0), 1) << "source 0 is reused without being re-tagged";
  EXPECT_TRUE(Src(m, 0).isPlaying());

  // A finished source is freed on the next frame, but only while sound is on.
  globals->gameData->soundOn = false;
  // 200 frames are about 3.3 s, so the 2 s clips are long over, yet the tags stay while sound is
  // off. The first frame with sound on sets them to -1, the mark of a free source.
  Frames(200);
  EXPECT_EQ(Tag(m, 1), 2);
  globals->gameData->soundOn = true;
  Frames(1);
  EXPECT_EQ(Tag(m, 0), -1);
  EXPECT_EQ(Tag(m, 1), -1);
}

TEST_F(MakeNoiseTest, SharedIdsAllPlayAndUnknownIdsOrSoundOffPlayNothing) {
  auto hit = Tone(1.0f, "hit"), grunt = Tone(1.0f, "grunt");
  // Entries 0 and 2 share id 3. One call plays both on separate sources; the second must not
  // restart the source the first has just tagged with the same id.
  MakeNoise* m = Manager({Entry(3, {hit}), Entry(7, {Tone(1.0f)}), Entry(3, {grunt})});
  m->PlaySFX(3, 1);
  EXPECT_EQ(Src(m, 0).clip, hit);
  EXPECT_EQ(Src(m, 1).clip, grunt);
  EXPECT_TRUE(Src(m, 0).isPlaying() && Src(m, 1).isPlaying());

  m->PlaySFX(42, 1);
  EXPECT_FALSE(Src(m, 2).isPlaying());
  globals->gameData->soundOn = false;
  m->PlaySFX(7, 1);
  EXPECT_FALSE(Src(m, 2).isPlaying());

  m->StopAllSounds();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Src(m, i).isPlaying());
}

TEST_F(MakeNoiseTest, PoolIsNeverEmptyAndSourcesSitUnderTheManager) {
  // A pool size of 0 still makes one source.
  MakeNoise* m = Manager({Entry(1, {Tone(1.0f)})}, 0);
  ASSERT_EQ(m->_sources.size(), 1u);
  EXPECT_EQ(m->_sources[0]->transform().parent(), &m->transform());
  m->PlaySFX(1, 1);
  EXPECT_TRUE(Src(m, 0).isPlaying());
}

TEST_F(MakeNoiseTest, PlaySoundFindsTheManagerAndSoundZeroIsSilence) {
  MakeNoise* m = Manager({Entry(35, {Tone(1.0f)}), Entry(0, {Tone(1.0f)})});
  PlaySound* p = Make<PlaySound>("Event", [](PlaySound&) {});
  p->PlayMySound();  // soundInd 0
  EXPECT_FALSE(Src(m, 0).isPlaying());
  // Sound 0 returns before the manager is looked up, so the reference stays empty, and the list's
  // entry with id 0 is not played.
  EXPECT_FALSE(p->makeNoise);
  p->soundInd = 35;
  p->PlayMySound();
  EXPECT_EQ(p->makeNoise.Get(), m);
  EXPECT_EQ(Tag(m, 0), 35);
}

}  // namespace
