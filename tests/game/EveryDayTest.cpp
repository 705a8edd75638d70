// Every shipped day can be won: the autoplay bot plays day 1 to day 10 in a row through the
// panels' own buttons, so the save record (progress, difficulty, coins, grenades) carries
// from one day to the next, and each template meets its first day's difficulty on days 1-4.
// Fights must end: no stretch of 30 s with a living target in which neither the player nor
// any target is hurt.
#include <algorithm>
#include <string>

#include "GameHarness.h"
#include "app/AutoplayBot.h"

namespace {

constexpr int kDays = 10;
constexpr float kDayLimit = 300.0f;      // game seconds a day may take
constexpr float kQuietLimit = 30.0f;     // game seconds a fight may go without a hit

struct DayRun {
  std::vector<AutoplayResult> results;
};

DayRun PlayDays(std::uint64_t seed, int firstDay, int days) {
  dftest::GameHarness h("everyday-" + std::to_string(seed), {1280, 720}, false, true, seed);
  AutoplayBot& bot = *h.runtime->autoplay;
  bot.playOn = true;
  bot.dayLimit = kDayLimit;  // a stalled day ends as a loss that says where it stalled
  h.Launch(firstDay);
  DayRun run;
  // A generous frame budget: every day at its limit plus the scene changes between them.
  const long limit = static_cast<long>(days) * static_cast<long>((kDayLimit + 20.0f) * 60.0f);
  for (long frame = 0; frame < limit; ++frame) {
    h.Frames(1);
    const size_t done = bot.results().size();
    if (done >= static_cast<size_t>(days) || (done > 0 && !bot.results().back().won)) break;
  }
  run.results = bot.results();
  return run;
}

void ExpectAllWon(const DayRun& run, int firstDay, int days) {
  ASSERT_EQ(static_cast<int>(run.results.size()), days)
      << (run.results.empty() ? std::string("no day ended") : DescribeResult(run.results.back()));
  for (int i = 0; i < days; ++i) {
    const AutoplayResult& r = run.results[static_cast<size_t>(i)];
    EXPECT_EQ(r.day, firstDay + i);
    EXPECT_TRUE(r.won) << DescribeResult(r);
    EXPECT_LT(r.seconds, kDayLimit) << DescribeResult(r);
    EXPECT_LT(r.longestQuiet, kQuietLimit) << DescribeQuiet(r);
    // Days 1 and 3 leave a gun near the way, and the bot takes it as a player would.
    if (r.day == 1 || r.day == 3) EXPECT_GE(r.weaponsPicked, 1) << "day " << r.day << ": the gun on the way was left lying";
  }
}

class EveryDay : public ::testing::TestWithParam<std::uint64_t> {};
class FirstDays : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(EveryDay, DaysOneToTenAreWonInOrderWithTheSaveCarriedAcross) {
  const DayRun run = PlayDays(GetParam(), 1, kDays);
  ExpectAllWon(run, 1, kDays);
}

// More seeds over the first two days (templates 1 and 2 at their own difficulty).
TEST_P(FirstDays, AreWonInOrderWithTheSaveCarriedAcross) {
  const DayRun run = PlayDays(GetParam(), 1, 2);
  ExpectAllWon(run, 1, 2);
}

// Each seed runs as its own test process, so ctest plays them side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, EveryDay, ::testing::Values(1u, 2u, 5u, 8u, 14u, 20u));
INSTANTIATE_TEST_SUITE_P(Seeds, FirstDays, ::testing::Values(3u, 4u, 11u, 15u));

}  // namespace
