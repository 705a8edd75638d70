// Loading the built sound bank: the index alone, as the game does (samples are read when a clip
// is first played), against reading every clip's samples, with the memory each leaves held.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>

#include "engine/audio/AudioBank.h"
#include "engine/audio/SoundBankFile.h"

namespace {

// Times two ways of opening the same bank file, one after the other in each iteration, and
// compares resident memory before and after each. Each result lives in its own block, so it is
// still held when memory is read and released before the other way starts. Times add up over the
// iterations, while the memory figures keep the last one.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  // statm counts pages: with 4096-byte pages, 500 resident pages give 2000 KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_BankLoadRatio(benchmark::State& state) {
  const std::string path = df::AudioBank::DefaultPath();
  using Clock = std::chrono::steady_clock;
  Clock::duration index{}, full{};
  long indexKiB = 0, fullKiB = 0;
  for (auto _ : state) {
    long r0 = ResidentKiB();
    auto t0 = Clock::now();
    {
      df::AudioBank bank;
      if (!bank.Load(path)) {
        state.SkipWithError("no sound bank (build the soundbank target)");
        return;
      }
      // The clock is read before ResidentKiB, so opening /proc is not charged to the load.
      index += Clock::now() - t0;
      indexKiB = ResidentKiB() - r0;
    }
    r0 = ResidentKiB();
    t0 = Clock::now();
    {
      std::vector<df::SoundBankClip> clips;
      df::SoundBankFile::Read(path, clips);
      full += Clock::now() - t0;
      fullKiB = ResidentKiB() - r0;
    }
  }
  state.counters["index_ms"] = std::chrono::duration<double, std::milli>(index).count() / double(state.iterations());
  state.counters["full_ms"] = std::chrono::duration<double, std::milli>(full).count() / double(state.iterations());
  // Below 1 when the index is quicker: 2 ms against 40 ms gives 0.05.
  state.counters["ratio"] = std::chrono::duration<double>(index).count() / std::chrono::duration<double>(full).count();
  state.counters["index_heldMiB"] = double(indexKiB) / 1024.0;
  state.counters["full_heldMiB"] = double(fullKiB) / 1024.0;
}
BENCHMARK(BM_BankLoadRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
