// The quarry depot, first played on day 11, can be won: the autoplay bot sneaks past its
// guards, sits through the cut scene and wins the fight, with the progress and so the
// difficulty of a player who reached day 11, under several seeds.
#include <string>

#include "GameHarness.h"
#include "app/AutoplayBot.h"
#include "game/core/GameDatas.h"
#include "game/core/GlobalVars.h"
#include "game/core/LevelLaunch.h"

namespace {

constexpr int kDepotDay = 11;
constexpr int kProgressOnDay11 = 11;  // below day 20 a level plays the first difficulty set-up
constexpr float kDayLimit = 300.0f;

AutoplayResult PlayDepot(std::uint64_t seed) {
  dftest::GameHarness h("depot-" + std::to_string(seed), {1280, 720}, false, true, seed);
  AutoplayBot& bot = *h.runtime->autoplay;
  LevelLaunch launch;
  launch.level = kDepotDay;
  h.engine->SetService<LevelLaunch>(&launch);
  h.engine->scenes.LoadScene("Splash");
  EXPECT_TRUE(h.RunUntilScene("Weapons", 1200));
  GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
  if (g && g->gameData) g->gameData->levelInd = kProgressOnDay11;
  const long limit = static_cast<long>((kDayLimit + 20.0f) * 60.0f);
  for (long frame = 0; frame < limit && bot.results().empty(); ++frame) h.Frames(1);
  h.engine->SetService<LevelLaunch>(nullptr);
  AutoplayResult r;
  if (!bot.results().empty()) r = bot.results().front();
  return r;
}

class DepotDay : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(DepotDay, IsWonByTheBotAtItsFirstDaysDifficulty) {
  const AutoplayResult r = PlayDepot(GetParam());
  EXPECT_EQ(r.day, kDepotDay) << DescribeResult(r);
  EXPECT_TRUE(r.won) << DescribeResult(r);
  EXPECT_LT(r.seconds, kDayLimit) << DescribeResult(r);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DepotDay, ::testing::Values(3u, 7u, 11u, 19u));

}  // namespace
