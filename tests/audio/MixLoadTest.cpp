// 32 sources at once through the real mixer (OpenAL loopback): every one must be audible for
// the whole time. How fast it mixes is printed here and measured against its goal in
// bench/audio (a timed assertion fails on a loaded machine).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>

#include "engine/audio/OpenALBackend.h"

namespace {

double Goertzel(const std::vector<float>& x, double hz, double rate) {
  double w = 2 * M_PI * hz / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (float v : x) {
    double s = v + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / (x.size() / 2.0);
}

TEST(MixLoad, ThirtyTwoSourcesWithoutDropouts) {
  std::string why;
  auto al = df::OpenALBackend::Open(df::OpenALBackend::Mode::Loopback, &why);
  if (!al) GTEST_SKIP() << why;
  const int kVoices = 32, kRate = df::OpenALBackend::kLoopbackRate;
  std::vector<df::VoiceId> voices;
  std::vector<double> freqs;
  std::vector<df::AudioClipPtr> clips;
  for (int k = 0; k < kVoices; ++k) {
    // whole cycles in the clip so each loop is seamless; 1 Hz apart bins after a 1 s window
    double hz = 220 + 37 * k;
    freqs.push_back(hz);
    df::VoiceId v = al->CreateVoice();
    ASSERT_NE(v, 0u) << "voice " << k;
    clips.push_back(df::AudioClip::Tone("tone", 1.0f, float(hz), kRate, 0.9f));
    al->SetClip(v, clips.back());
    al->SetGain(v, 1.0f / kVoices);
    al->SetLooping(v, true);
    al->Play(v);
    voices.push_back(v);
  }
  const int kSeconds = 10, kBlock = 1024;
  std::vector<int16_t> block(kBlock * 2);
  std::vector<float> lastSecond, left;
  left.reserve(size_t(kSeconds) * kRate);
  auto t0 = std::chrono::steady_clock::now();
  long total = long(kSeconds) * kRate;
  for (long done = 0; done < total; done += kBlock) {
    al->Render(block.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) left.push_back(block[2 * i] / 32768.0f);
    if (done >= total - kRate)
      for (int i = 0; i < kBlock; ++i) lastSecond.push_back(block[2 * i] / 32768.0f);
    for (df::VoiceId v : voices) ASSERT_TRUE(al->IsPlaying(v));
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  lastSecond.resize(kRate);
  int audible = 0;
  for (double hz : freqs) audible += Goertzel(lastSecond, hz, kRate) > 0.005;
  EXPECT_EQ(audible, kVoices);
  // The exact mix is known: the sum of the looping clips times one panning gain. Fit that gain
  // (and any fixed latency), then every block must match it: a dropout or glitch cannot hide.
  auto reference = [&](long n) {
    double r = 0;
    for (auto& c : clips) r += c->samples()[size_t(n % long(c->frames()))] / 32768.0 / kVoices;
    return r;
  };
  long bestLag = 0;
  double bestCorr = -1, gain = 0;
  for (long lag = 0; lag < 64; ++lag) {
    double lr = 0, rr = 0, ll = 0;
    for (long n = kRate; n < 2 * kRate; ++n) {
      double r = reference(n - lag), l = left[size_t(n)];
      lr += l * r;
      rr += r * r;
      ll += l * l;
    }
    double corr = lr / std::sqrt(rr * ll + 1e-30);
    if (corr > bestCorr) bestCorr = corr, bestLag = lag, gain = lr / rr;
  }
  double worstBlock = 0;
  for (long b = kRate / 10; b + kBlock <= long(left.size()); b += kBlock) {
    double err = 0, ref = 0;
    for (long n = b; n < b + kBlock; ++n) {
      double r = gain * reference(n - bestLag);
      err += (left[size_t(n)] - r) * (left[size_t(n)] - r);
      ref += r * r;
    }
    worstBlock = std::max(worstBlock, std::sqrt(err / (ref + 1e-30)));
  }
  EXPECT_GT(bestCorr, 0.999);
  EXPECT_LT(worstBlock, 0.05) << "a block strays from the expected mix";
  const double realtimeFactor = kSeconds * 1000.0 / ms;
  std::cout << "[ measure ] " << kVoices << " sources, " << kSeconds << " s mixed in " << ms << " ms ("
            << realtimeFactor << "x real time), worst block error " << worstBlock << ", lag " << bestLag << "\n";
  RecordProperty("mix_ms_per_10s", int(ms));
}

}  // namespace
