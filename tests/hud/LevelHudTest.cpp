// The HUD over the shipped levels: the ammunition counter, pause under hit-stops, the
// end-of-level screens and their rewards through the gate.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/camera/CamSlowMotionDelay.h"

namespace hudtest {
namespace {

// Reads the weapon at the moment of the call and runs no frame, so the action before it must have
// refreshed the counter itself. A failed ASSERT here leaves this helper, not the calling test.
void ExpectCounter(LevelRun& run, const char* when) {
  const Weapon& w = run.CurrentWeapon();
  ASSERT_TRUE(run.hud->bulletLoadedCount && run.hud->bulletTotalCount);
  EXPECT_EQ(run.hud->bulletLoadedCount->text, std::to_string(w._loadedBulletCount)) << when;
  EXPECT_EQ(run.hud->bulletTotalCount->text, std::to_string(w._totalBulletCount)) << when;
}

TEST(LevelHud, AmmunitionCounterFollowsShotsReloadsAndPickUps) {
  LevelRun run("ammo", 2, 2);
  ASSERT_TRUE(run.player->_shooting && run.player->_shooting->_currentWeapon);
  ExpectCounter(run, "at start");
  EXPECT_GT(run.CurrentWeapon()._loadedBulletCount, 0);
  ASSERT_GE(run.hud->bulletColors.size(), 3u);
  EXPECT_EQ(run.hud->bulletLoadedCount->color, run.hud->bulletColors[0]);

  run.Gun().ShootRAY(nullptr);
  ExpectCounter(run, "after a shot");
  run.Gun().ReloadDone();
  ExpectCounter(run, "after a reload");
  // Read after the reload, which may itself draw on the reserve, so the comparison below sees the
  // pick-up alone.
  const int reserve = run.CurrentWeapon()._totalBulletCount;
  run.Gun().PickAmmo();
  EXPECT_GT(run.CurrentWeapon()._totalBulletCount, reserve);
  ExpectCounter(run, "after an ammunition pick-up");

  // A reserve above 10000 rounds is unlimited; the longest figure stays on one line in the plate.
  for (const auto& [reserve, shown] : {std::pair{10000, "10000"}, std::pair{10001, "\u221e"}}) {
    run.CurrentWeapon()._totalBulletCount = reserve;
    // The reserve was written straight into the weapon, so the HUD is told by hand; the frame
    // after it lays the new text out before it is measured.
    run.hud->UpdateBulletCount(&run.CurrentWeapon(), false);
    EXPECT_EQ(run.hud->bulletTotalCount->text, shown);
    run.h.Frames(1);
    const df::Text& total = *run.hud->bulletTotalCount;
    EXPECT_EQ(total.lineCount(), 1) << shown;
    const auto* label = total.gameObject().GetComponent<df::RectTransform>();
    const auto* plate = total.transform().parent()->gameObject().GetComponent<df::RectTransform>();
    ASSERT_TRUE(label && plate && label->laidOut() && plate->laidOut());
    // Converts the text's width from layout units to pixels. The figure starts at the label's left
    // edge, so that edge plus the width is where it ends.
    const float pixelsPerUnit = label->ScreenRect().size.y / label->rect().size.y;
    EXPECT_LE(label->ScreenRect().min.x + total.preferredSize().x * pixelsPerUnit, plate->ScreenRect().max().x)
        << shown << " runs out of the ammunition plate";
  }

  // Spent out: the counter turns to the empty colour.
  run.CurrentWeapon()._loadedBulletCount = 1;
  // With one round loaded and no reserve, a single shot leaves nothing to fire and nothing to
  // reload from. This also replaces the 10001 left by the loop above.
  run.CurrentWeapon()._totalBulletCount = 0;
  run.Gun().ShootRAY(nullptr);
  ExpectCounter(run, "spent");
  EXPECT_EQ(run.hud->bulletLoadedCount->color, run.hud->bulletColors[1]);
}

// Pause and slow motion both drive the one timeScale, so an effect that runs out under the pause
// must not restart the clock, and resuming must give back the speed that is due by then.
TEST(LevelHud, PauseHoldsThroughTheEndOfAHitStopOrSlowMotion) {
  LevelRun run("pause", 2, 2);
  CamSlowMotionDelay* slow = run.gpm->SlowMotion();
  ASSERT_NE(slow, nullptr);
  df::Time& time = run.h.engine->time;
  struct Case {
    bool scripted;
    float pausedFor;     // real seconds under the pause panel
    float resumedScale;  // what resuming gives back
  } cases[] = {{false, 1.0f, 1.0f}, {false, 0.1f, slow->slowMotionTimeScale}, {true, 1.0f, 0.3f}};
  // A 0.35 s hit-stop is over after 1 s of pause, so resuming gives 1; after 0.1 s it has 0.25 s
  // left, so its own scale returns. The scripted effect, started with 2, still holds after 1 s and
  // gives 0.3.
  for (const Case& c : cases) {
    if (c.scripted) {
      slow->SlowMotionEffect(2.0f);
    } else {
      slow->StartSlowMotionDelay(0.35f);
    }
    // Pause() is a toggle: this call stops the clock and the second one below resumes it.
    run.hud->Pause();
    EXPECT_FLOAT_EQ(time.timeScale, 0.0f);
    run.Seconds(c.pausedFor);
    EXPECT_FLOAT_EQ(time.timeScale, 0.0f) << "still paused after " << c.pausedFor << " s";
    run.hud->Pause();
    EXPECT_FLOAT_EQ(time.timeScale, c.resumedScale) << "resumed after " << c.pausedFor << " s";
    // Ends whatever is left of the effect, so the next case starts from normal speed.
    slow->EndMotionEffect();
    run.Seconds(0.5f);
    EXPECT_FLOAT_EQ(time.timeScale, 1.0f);
  }
}

// The visible offer buttons of the game-over panel, by name.
std::vector<std::string> ShownOffers(GameUIManager& hud) {
  std::vector<std::string> shown;
  // Empty slots are skipped, and the names come out as grenades, ammunition, then the plain
  // continue button.
  for (const auto* list : {&hud.extraGrenadeVideoBtns, &hud.extraAmmoVideoBtns}) {
    for (const auto& b : *list) {
      if (b && b->activeSelf()) shown.push_back(b->name);
    }
  }
  if (hud.justContinueBtn && hud.justContinueBtn->activeSelf()) shown.push_back(hud.justContinueBtn->name);
  return shown;
}

TEST(LevelHud, GameOverOffersByTheRulesAndContinueRestoresThePlayer) {
  // Seeds give both kinds of draws; each run dies on the second stage and continues.
  int continued = 0;
  for (int seed = 1; seed <= 6; ++seed) {
    LevelRun run("gameover" + std::to_string(seed), 2, 10);
    // Seeded once the level is up, so the random numbers used while loading don't shift the
    // offer's draw.
    run.h.engine->random.Seed(static_cast<uint32_t>(seed));
    LevelManager& lm = *run.gpm->Level();
    lm.stageIndex = 1;
    run.gpm->StageSetup(true);
    // Taken before the death, as the grenade offer checked below is due to a player with at most
    // one left.
    const int grenades = run.g->gameData->grenadeCount;
    run.player->GetHit(1000.0f, run.player->transform().position(), false, false, false, false, 0.0f);
    run.Seconds(2.0f);
    ASSERT_TRUE(run.hud->gameOverAnimator->gameObject().activeSelf()) << "seed " << seed;
    EXPECT_TRUE(run.hud->youDiedUIElements[0]->activeSelf());
    EXPECT_FALSE(run.hud->infectedUIElement->activeSelf());
    const std::vector<std::string> shown = ShownOffers(*run.hud);
    ASSERT_EQ(shown.size(), 1u) << "seed " << seed << ": one offer on a later stage";
    // A later stage offers to continue: plainly after a no-offer draw, else with an item.
    df::GameObject* offer = nullptr;
    // The level's own draw tells which button to expect. Entry 1 of both lists is the one for a
    // later stage; the ammunition button is reached by elimination, so the check that it is active
    // is what confirms it.
    if (lm.noItemOffer) {
      offer = run.hud->justContinueBtn.Get();
    } else if (run.hud->extraGrenadeVideoBtns[1]->activeSelf()) {
      EXPECT_LE(grenades, 1);
      offer = run.hud->extraGrenadeVideoBtns[1].Get();
    } else {
      offer = run.hud->extraAmmoVideoBtns[1].Get();
    }
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->activeSelf()) << shown[0];
    offer->GetComponent<df::Button>()->Click();
    run.WatchOffer();
    // Continuing goes through the weapons menu into the level again, so Enter() must find the
    // manager, player and HUD anew before they are read.
    ASSERT_TRUE(run.h.RunUntilScene("Weapons", 200));
    run.Enter();
    EXPECT_EQ(run.gpm->Level()->stageIndex, 1) << "continued at the stage reached";
    EXPECT_FLOAT_EQ(run.player->_health, 100.0f);
    EXPECT_FALSE(run.gpm->levelFinished);
    ++continued;
  }
  EXPECT_EQ(continued, 6);
}

// Dying on the first stage leaves no progress to continue from, so the panel shows one item for
// the next try or, after a no-offer draw, no button at all.
TEST(LevelHud, GameOverOnTheFirstStageOffersAnItemOrNothing) {
  for (int seed = 1; seed <= 8; ++seed) {
    LevelRun run("firststage" + std::to_string(seed), 2, 10);
    run.h.engine->random.Seed(static_cast<uint32_t>(seed));
    run.player->GetHit(1000.0f, run.player->transform().position(), false, false, false, false, 0.0f);
    run.Seconds(2.0f);
    const std::vector<std::string> shown = ShownOffers(*run.hud);
    if (run.gpm->Level()->noItemOffer) {
      EXPECT_TRUE(shown.empty()) << "seed " << seed;
      // Compares the first seven letters, so any state whose name begins with NoOffer passes.
      EXPECT_EQ(run.hud->gameOverAnimator->stateName().substr(0, 7), "NoOffer");
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown[0] == "GrenadeNextTry" || shown[0] == "AmmoNextTry") << shown[0];
    }
  }
}

TEST(LevelHud, LevelCompleteDoublesThePayoutThroughTheGate) {
  LevelRun run("complete", 2, 10);
  LevelManager& lm = *run.gpm->Level();
  run.gpm->AddCoins(CoinCounter::targetKill, 40);
  run.gpm->UpdateCoinCount();
  // One past the last stage index, which makes StageSetup finish the level instead of starting a
  // stage.
  lm.stageIndex = static_cast<int>(lm.stages.size());
  run.gpm->StageSetup(true);
  ASSERT_TRUE(run.hud->levelCompletedAnimator->gameObject().activeSelf());
  const int total = run.gpm->Coins(CoinCounter::total);
  // Read after completion, when the plain payout is already in the balance; the offer adds to this
  // figure.
  const int paid = run.g->gameData->coinCount;
  const int multiplier = run.hud->doubleCoinMultiplayer;
  EXPECT_EQ(run.hud->doubleCoinText->text, std::to_string(multiplier) + "X");
  run.Seconds(0.5f);
  // The text sits on a child of the button, so its parent is the object to check and click.
  df::GameObject* doubleButton = &run.hud->doubleCoinText->gameObject().transform().parent()->gameObject();
  ASSERT_TRUE(doubleButton->activeInHierarchy()) << "the offer shows after day 5";
  doubleButton->GetComponent<df::Button>()->Click();
  run.WatchOffer();
  // The balance is sampled 0.1 s and then 0.3 s after the offer closes, on either side of the
  // delay before the coins arrive.
  run.Seconds(0.1f);
  EXPECT_EQ(run.g->gameData->coinCount, paid) << "0.2 s after the offer closes";
  run.Seconds(0.2f);
  // The level's total was paid once already, so the offer adds the rest: a total of 40 at a
  // multiplier of 3 adds 80, and the panel shows 120.
  EXPECT_EQ(run.g->gameData->coinCount, paid + total * (multiplier - 1));
  EXPECT_EQ(run.hud->endOfTheDayCoinCountTexts[0]->text, std::to_string(total * multiplier));
  EXPECT_EQ(run.hud->levelCompletedAnimator->stateName(), "Taken");
  EXPECT_FALSE(doubleButton->activeInHierarchy());
  run.Seconds(1.0f);
  EXPECT_EQ(run.g->gameData->coinCount, paid + total * (multiplier - 1)) << "delivered once";

  // Next day is a break point: it passes through the gate and is counted.
  const int breaks = run.gate->interstitialCount;
  run.hud->NextLevelBtn();
  EXPECT_EQ(run.gate->interstitialCount, breaks + 1);
  EXPECT_TRUE(run.h.RunUntilScene("Weapons", 200));
}

TEST(LevelHud, EarlyDaysCompleteWithoutTheMultiplyingOffer) {
  // The same level as in the test above but at progress 2 instead of 10, too early for the
  // multiplying offer.
  LevelRun run("early", 2, 2);
  LevelManager& lm = *run.gpm->Level();
  lm.stageIndex = static_cast<int>(lm.stages.size());
  // Read before StageSetup, because here completing the level is itself the break that is counted.
  const int breaks = run.gate->interstitialCount;
  run.gpm->StageSetup(true);
  EXPECT_EQ(run.gate->interstitialCount, breaks + 1) << "a break point stands in for the offer";
  run.Seconds(0.5f);
  EXPECT_EQ(run.hud->levelCompletedAnimator->stateName(), "NoOfferShown");
  EXPECT_FALSE(run.hud->doubleCoinText->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace hudtest
