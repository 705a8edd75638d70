// 32 looping sources through the real mixer (OpenAL loopback): how far ahead of real time one
// second of sound is mixed. The goal is at least 4x; a timed test could not say that reliably.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/audio/OpenALBackend.h"

namespace {

void BM_MixThirtyTwoSources(benchmark::State& state) {
  std::string why;
  auto al = df::OpenALBackend::Open(df::OpenALBackend::Mode::Loopback, &why);
  if (!al) {
    state.SkipWithError(why.c_str());
    return;
  }
  const int kVoices = 32, kRate = df::OpenALBackend::kLoopbackRate, kBlock = 1024;
  std::vector<df::AudioClipPtr> clips;
  for (int k = 0; k < kVoices; ++k) {
    const df::VoiceId v = al->CreateVoice();
    clips.push_back(df::AudioClip::Tone("tone", 1.0f, float(220 + 37 * k), kRate, 0.9f));
    al->SetClip(v, clips.back());
    al->SetGain(v, 1.0f / kVoices);
    al->SetLooping(v, true);
    al->Play(v);
  }
  std::vector<int16_t> block(kBlock * 2);
  using Clock = std::chrono::steady_clock;
  Clock::duration spent{};
  long seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (long done = 0; done < kRate; done += kBlock) al->Render(block.data(), kBlock);
    spent += Clock::now() - t0;
    ++seconds;
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["realTimeFactor"] = double(seconds) / std::chrono::duration<double>(spent).count();
}
BENCHMARK(BM_MixThirtyTwoSources)->Unit(benchmark::kMillisecond);

}  // namespace
