// The silent backend must behave like the real mixer: same lengths, pitch scaling, loops and
// restarts. Both deterministic backends run the same table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SilentBackend.h"

namespace {

using df::AudioBackend;
using MakeBackend = std::function<std::unique_ptr<AudioBackend>()>;

std::unique_ptr<AudioBackend> MakeSilent() { return std::make_unique<df::SilentBackend>(); }
std::unique_ptr<AudioBackend> MakeLoopback() {
  // Open gives null when the loopback cannot be had. SetUp turns that into a skip, so the reason
  // written to why is dropped here.
  std::string why;
  return df::OpenALBackend::Open(df::OpenALBackend::Mode::Loopback, &why);
}

class BackendBehaviour : public ::testing::TestWithParam<MakeBackend> {
 protected:
  void SetUp() override {
    backend = GetParam()();
    if (!backend) GTEST_SKIP() << "OpenAL loopback unavailable";
  }
  // Small steps, as frames would advance it.
  void Advance(double seconds) {
    // The 1e-9 margin keeps rounding in the summed steps from adding a sliver of a step at the
    // end, and min cuts the last step to what is left: 0.025 s runs as 0.01, 0.01 and 0.005.
    for (double t = 0; t < seconds - 1e-9; t += 0.01) backend->Update(std::min(0.01, seconds - t));
  }
  std::unique_ptr<AudioBackend> backend;
};

TEST_P(BackendBehaviour, PlaysForClipLengthScaledByPitch) {
  struct Case {
    // Both check times are seconds since Play and bracket the expected end, length / pitch: 0.5 /
    // 1 = 0.5 lies between 0.45 and 0.56, 0.5 / 2 = 0.25 between 0.22 and 0.29, and 0.4 / 0.5 =
    // 0.8 between 0.75 and 0.85.
    float length, pitch, checkAlive, checkDead;
  } cases[] = {
      {0.5f, 1.0f, 0.45f, 0.56f},
      {0.5f, 2.0f, 0.22f, 0.29f},
      {0.4f, 0.5f, 0.75f, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "length " << c.length << " pitch " << c.pitch);
    df::VoiceId v = backend->CreateVoice();
    ASSERT_NE(v, 0u);
    backend->SetClip(v, df::AudioClip::Tone("t", c.length));
    backend->SetPitch(v, c.pitch);
    backend->Play(v);
    EXPECT_TRUE(backend->IsPlaying(v));
    Advance(c.checkAlive);
    EXPECT_TRUE(backend->IsPlaying(v));
    Advance(c.checkDead - c.checkAlive);
    EXPECT_FALSE(backend->IsPlaying(v));
    backend->DestroyVoice(v);
  }
}

TEST_P(BackendBehaviour, LoopsUntilStoppedAndRestartsOnPlay) {
  df::VoiceId v = backend->CreateVoice();
  backend->SetClip(v, df::AudioClip::Tone("t", 0.2f));
  backend->SetLooping(v, true);
  backend->Play(v);
  // Three and a half passes of the 0.2 s clip, so only looping can keep it alive.
  Advance(0.7);
  EXPECT_TRUE(backend->IsPlaying(v));
  backend->Stop(v);
  EXPECT_FALSE(backend->IsPlaying(v));

  backend->SetLooping(v, false);
  backend->Play(v);
  Advance(0.15);
  backend->Play(v);  // a second Play starts over, so the clip lasts its full length again
  // This is 0.30 s after the first Play but 0.15 s after the second, so the 0.2 s clip still
  // sounds; 0.1 s more makes 0.25 s and it is over.
  Advance(0.15);
  EXPECT_TRUE(backend->IsPlaying(v));
  Advance(0.1);
  EXPECT_FALSE(backend->IsPlaying(v));
}

TEST_P(BackendBehaviour, ChangingTheClipStopsAndNoClipNeverPlays) {
  df::VoiceId v = backend->CreateVoice();
  backend->Play(v);
  EXPECT_FALSE(backend->IsPlaying(v));
  backend->SetClip(v, df::AudioClip::Tone("a", 1.0f));
  backend->Play(v);
  // No time passes after Play, so only the change of clip can have stopped the voice.
  backend->SetClip(v, df::AudioClip::Tone("b", 1.0f));
  EXPECT_FALSE(backend->IsPlaying(v));
}

// The name function goes by position, so the order of the two makers here must match its index
// test.
INSTANTIATE_TEST_SUITE_P(Backends, BackendBehaviour, ::testing::Values(MakeBackend(MakeSilent), MakeBackend(MakeLoopback)),
                         [](const auto& info) { return info.index == 0 ? std::string("Silent") : std::string("OpenALLoopback"); });

TEST(SilentBackend, ZeroPitchHoldsTheCursor) {
  df::SilentBackend b;
  df::VoiceId v = b.CreateVoice();
  b.SetClip(v, df::AudioClip::Tone("t", 0.1f));
  b.SetPitch(v, 0.0f);
  b.Play(v);
  // At pitch 0 the cursor never reaches the end, so even 5 s leaves a 0.1 s clip playing at time
  // 0.
  b.Update(5.0);
  EXPECT_TRUE(b.IsPlaying(v));
  EXPECT_FLOAT_EQ(b.PlaybackTime(v), 0.0f);
}

}  // namespace
