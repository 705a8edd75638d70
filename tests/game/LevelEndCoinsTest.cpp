// Coins earned after the player's death (a kill of his last bullet landing a moment later)
// are paid into the save record too, not shown on the counter and lost.
#include "GameHarness.h"
#include "game/core/GameDatas.h"
#include "game/core/GlobalVars.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"

namespace {

TEST(LevelEndCoins, CoinsOfTheMomentsAfterDeathArePaid) {
  dftest::GameHarness h("late-coins");
  ASSERT_TRUE(h.StartLevel(1));
  GamePlayManager* gpm = h.engine->world.FindObjectOfType<GamePlayManager>();
  GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
  ASSERT_TRUE(gpm && g && g->gameData && gpm->Player());
  gpm->AddCoins(CoinCounter::accurateShot, 4);
  gpm->UpdateCoinCount();
  const int before = g->gameData->coinCount;
  gpm->Player()->GetHit(1000.0f, df::Vec3(0.0f), false, false, true, true, 0.0f);  // a head shot
  ASSERT_TRUE(gpm->levelFinished);
  EXPECT_EQ(g->gameData->coinCount, before + 4) << "the game over pays what was earned";
  gpm->AddCoins(CoinCounter::targetKill, 8);
  gpm->UpdateCoinCount();
  EXPECT_EQ(g->gameData->coinCount, before + 12) << "and what comes in after it";
  gpm->UpdateCoinCount();
  EXPECT_EQ(g->gameData->coinCount, before + 12) << "once";
}

}  // namespace
