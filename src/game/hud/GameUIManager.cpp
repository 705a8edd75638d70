/*
 * Runs the level HUD: resets it when enabled, refreshes its counters, and carries a level from its
 * end to the next scene. LevelCompleted and GameOver bank coins, adjust the difficulty and open a
 * panel. Its buttons either run an Execute method directly or give that method's name to
 * RewardGate. The restart, next-level and menu routes all end in LeaveLevel. GlobalVars holds the
 * progress and configuration these steps share, while gamePlayManager holds the level's coins and
 * stage.
 */
#include "game/hud/GameUIManager.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <ctime>
#include <locale.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/camera/CamSlowMotionDelay.h"
#include "game/core/GlobalVars.h"
#include "game/hud/UnlemIndicator.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/VibrationController.h"
#include "game/core/Black.h"
#include "game/hud/ZombieOffScreenIndicator.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/AttributionTracker.h"
#include "game/services/RewardGate.h"

DF_COMPONENT_IMPL(GameUIManager)

namespace {

// A missing reference is skipped, so callers can pass optional HUD parts unchecked.
void Show(const df::Ref<df::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void ShowAll(const std::vector<df::Ref<df::GameObject>>& list, bool on) {
  for (const auto& go : list) Show(go, on);
}

void SetText(const df::Ref<df::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

// Searches until an object is found, then keeps it. The result can still be null, so callers check
// it.
GlobalVars* GameUIManager::Globals() {
  if (!globalVars) globalVars = df::TheWorld().FindObjectOfType<GlobalVars>(true);
  return globalVars.Get();
}

void GameUIManager::Awake() {
  if (coinCountText) coinCountTextAnim = coinCountText->gameObject().GetComponent<df::UiAnimator>();
}

// Puts the HUD into a neutral state first and only then turns on what the player's progress
// allows. If there is no game data the method stops halfway, leaving hints, boosters and armour
// hidden.
void GameUIManager::OnEnable() {
  _analyticsLogger = df::TheWorld().FindObjectOfType<AnalyticsLogger>(true);
  // A level left during a cut scene gives the controls back before they are reset below.
  SetCutSceneControls(false);
  Show(outOffAmmoWarning, false);
  Show(headShotInfo, false);
  _paused = false;
  if (pauseAnimator) {
    // Shown and hidden again so the panel starts from its first state next time.
    pauseAnimator->gameObject().SetActive(true);
    pauseAnimator->gameObject().SetActive(false);
  }
  if (levelCompletedAnimator) levelCompletedAnimator->gameObject().SetActive(false);
  if (gameOverAnimator) gameOverAnimator->gameObject().SetActive(false);
  if (bloodEffectCanvas) bloodEffectCanvas->gameObject().SetActive(false);
  SetPlayerHealth(100.0f);
  _hitCueLeft = 0.0f;
  if (hitDirectionCue) hitDirectionCue->alpha = 0.0f;
  // The HUD's own cover is up until the level reveals itself.
  if (blackAnimator) blackAnimator->gameObject().SetActive(true);
  ShowAll(boosters, false);
  Show(armourInventory, false);
  Show(handPointerMovement, false);
  Show(pickAmmoInfo, false);
  Show(ApproachTheTargetInfo, false);
  Show(handPointerGrenade, false);
  Show(fpsCrouch, false);
  if (FpsTargetIndicator) FpsTargetIndicator->gameObject().SetActive(false);
  Show(defaultTouch, true);
  Show(fpsTouch, false);

  ShowAll(videoIcons, false);
  if (videoBonusIcons.size() > 0) Show(videoBonusIcons[0], false);
  if (videoBonusIcons.size() > 1) Show(videoBonusIcons[1], true);
  SetText(videoBonusHeaderText, kVideoBonusCaption);

  GlobalVars* g = Globals();
  if (!g || !g->gameData) return;
  GameDatas& data = *g->gameData;
  // levelInd is the furthest level reached and currentLevelInd the one being played. The grenade
  // hint needs both to be 9, so it is not shown on a later replay, while the grenade top-up
  // applies to every play of level 9.
  if (data.levelInd == 1) Show(handPointerMovement, true);
  if (g->currentLevelInd == 9) {
    if (data.levelInd == 9) Show(handPointerGrenade, true);
    // The grenade lesson always has a grenade to throw.
    if (data.grenadeCount <= 0) data.grenadeCount = 1;
  }
  // Boosters appear from levelInd 3, the armour inventory from 4 and the home buttons from 5.
  if (data.levelInd > 2) ShowAll(boosters, true);
  if (data.levelInd > 3) Show(armourInventory, true);
  ShowAll(homeBtns, data.levelInd >= 5);
}

void GameUIManager::UpdateCoinCountText() {
  if (!gamePlayManager) return;
  SetText(coinCountText, std::to_string(gamePlayManager->Coins(CoinCounter::total)));
  if (coinCountTextAnim) coinCountTextAnim->SetTrigger("Scale");
}

void GameUIManager::UpdatePlayerStats() {
  GlobalVars* g = Globals();
  if (!g || !g->gameData) return;
  const GameDatas& data = *g->gameData;
  if (speedProgressImage) speedProgressImage->fillAmount = data.speedProgress;
  if (staminaProgressImage) staminaProgressImage->fillAmount = data.staminaProgress;
  if (accuracyProgressImage) accuracyProgressImage->fillAmount = data.accuracyProgress;
  if (armorProgressImage) armorProgressImage->fillAmount = data.armorProgress;
}

// Visibility follows the level's permission, not the stock: with no grenades left the button stays
// up and reads 0.
void GameUIManager::SetGrenadeButton() {
  GlobalVars* g = Globals();
  const int grenades = g && g->gameData ? g->gameData->grenadeCount : 0;
  const bool allowed = gamePlayManager && gamePlayManager->Level() && gamePlayManager->Level()->playerHasGrenade;
  if (GrenadeBtn) GrenadeBtn->gameObject().SetActive(allowed);
  SetText(GrenadeCount, std::to_string(grenades));
  if (GrenadeLut) {
    // Clears a throw trigger still pending from GrenateBtn before the new count is set.
    GrenadeLut->ResetTrigger("Lut");
    GrenadeLut->SetInteger("GC", grenades);
  }
}

// Turns a day number into month, weekday and day text. With 2023 lengths, day 60 passes January
// and February (31 + 28 = 59) and becomes March 1. With 2024 lengths it is February 29, which
// becomes February 28 if dateYear is 2023.
std::string GameUIManager::DateText(int lengthsYear, int dateYear, int dayOfYear) {
  using namespace std::chrono;
  // Walk the months, summing their lengths, until the sum reaches the day.
  int month = 1;
  int sumBefore = 0;
  for (;; ++month) {
    const int length = static_cast<int>(static_cast<unsigned>(
        year_month_day_last(year(lengthsYear), month_day_last(std::chrono::month(month))).day()));
    // Stopping at December ends the loop for any day number: day 400 leaves 400 - 334 = 66, which
    // the validity check below turns into December 31.
    if (sumBefore + length >= dayOfYear || month == 12) break;
    sumBefore += length;
  }
  // Day 0 or a negative day is raised to 1, giving January 1.
  year_month_day date{year(dateYear), std::chrono::month(month), day(static_cast<unsigned>(std::max(1, dayOfYear - sumBefore)))};
  // Past the end of a month (a day beyond the year, or a leap day in a common year).
  if (!date.ok()) date = year_month_day_last(date.year(), month_day_last(date.month()));
  std::tm tm{};
  tm.tm_year = dateYear - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  // c_encoding counts from Sunday as 0, just as tm_wday does. strftime does not work the weekday
  // out itself, so it has to be filled in.
  tm.tm_wday = static_cast<int>(weekday(sys_days(date)).c_encoding());
  char buf[128];
  // A locale object made for this call leaves the process-wide locale alone. If it cannot be
  // created, strftime formats with the current one.
  const locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  const size_t n = loc ? strftime_l(buf, sizeof buf, "%b %A %d", &tm, loc) : std::strftime(buf, sizeof buf, "%b %A %d", &tm);
  if (loc) freelocale(loc);
  // strftime returns 0 when the text does not fit, which gives an empty string here.
  return std::string(buf, n);
}

void GameUIManager::SetLevelName() {
  GlobalVars* g = Globals();
  if (!g) return;
  const bool test = gamePlayManager && gamePlayManager->test;
  // The level number doubles as the day of the year, so level 32 is dated February 1. A test level
  // is dated as day 1, though its "Day" text still uses currentLevelInd.
  const int d = test ? 1 : g->currentLevelInd;
  // The month lengths are the saved year's; the date is shown in the current year.
  const int lengthsYear = g->gameData ? g->gameData->year : g->currentYear;
  const std::string date = DateText(lengthsYear, g->currentYear, d);
  const std::string day = "Day " + std::to_string(g->currentLevelInd);
  SetText(dayText, day);
  if (levelNameTexts.size() > 1) SetText(levelNameTexts[1], date);
  if (!levelNameTexts.empty()) SetText(levelNameTexts[0], date + "  " + day);
}

void GameUIManager::UpdateCoinStatTexts() {
  if (!gamePlayManager) return;
  GamePlayManager& gpm = *gamePlayManager;
  for (const auto& t : videoBonusCoinCountTexts) SetText(t, std::to_string(gpm.Coins(CoinCounter::videoBonus)));
  for (const auto& t : endOfTheDayCoinCountTexts) {
    // With a total of 120 and a video bonus of 240 this shows 360. Before a bonus is earned the
    // two are expected to differ only by what videoBonus holds.
    SetText(t, std::to_string(gpm.Coins(CoinCounter::total) + gpm.Coins(CoinCounter::videoBonus)));
  }
}

// Progress, difficulty and coins are settled before the panel opens, because the panel's texts and
// the choice of offer read the new values.
void GameUIManager::LevelCompleted() {
  GlobalVars* g = Globals();
  if (!g || !g->gameData || !g->gameConfig || !gamePlayManager) return;
  GamePlayManager& gpm = *gamePlayManager;
  GameDatas& data = *g->gameData;
  const GameConfig& config = *g->gameConfig;
  gpm.levelFinished = true;
  if (gpm.SlowMotion()) gpm.SlowMotion()->EndMotionEffect();

  const int setups = static_cast<int>(config.difficultySetups.size());
  // A win raises the difficulty by one step up to the last setup: with 5 setups it stops at 4.
  // With no setups it is 0.
  data.difficulty = df::math::Clamp(data.difficulty + 1, 0, setups > 0 ? setups - 1 : 0);

  // Replaying an earlier level leaves the progress alone.
  if (data.levelInd < g->currentLevelInd + 1) {
    data.levelInd = g->currentLevelInd + 1;
    const int levels = static_cast<int>(config.levelOrder.size());
    // With 30 levels, finishing level 30 gives 31, which is brought back to 30 and switches
    // NextLevelExecute to random levels from then on.
    if (data.levelInd > levels) {
      data.levelInd = levels;
      data.randomizeLevel = true;
    }
  }

  data.coinCount += gpm.Coins(CoinCounter::accurateShot) + gpm.Coins(CoinCounter::targetKill) +
                    gpm.Coins(CoinCounter::headShot) +
                    gpm.Coins(CoinCounter::levelCompleted);
  gpm._paidCoinCount = gpm.EarnedCoinCount();

  df::Random& random = df::Engine::Current().random;
  // The highest multiplier is tried first, and the second draw is made only if the first misses.
  // DoubleCoinEarned later pays by this value, so it must match the text shown.
  if (random.Range(0, 12) == 0) {
    doubleCoinMultiplayer = 4;
  } else if (random.Range(0, 6) == 0) {
    doubleCoinMultiplayer = 3;
  } else {
    doubleCoinMultiplayer = 2;
  }
  SetText(doubleCoinText, std::to_string(doubleCoinMultiplayer) + "X");

  UpdateCoinStatTexts();
  if (levelCompletedAnimator) {
    levelCompletedAnimator->gameObject().SetActive(true);
    // No multiplying offer during the first levels: a plain break point stands in for it.
    if (data.levelInd <= 5) {
      levelCompletedAnimator->SetTrigger("NO");
      PassBreakPoint();
    }
  }

  ReportLevelEnd(true);
}

void GameUIManager::BlackAnim(const std::string& animTrigger) {
  if (blackAnimator) blackAnimator->SetTrigger(animTrigger);
}

// Raises the play counters and sends the end-of-level events. The counters go up even when there
// is no logger or tracker to report to.
void GameUIManager::ReportLevelEnd(bool completed) {
  GlobalVars* g = Globals();
  // A level placed by hand for design work reports nothing.
  if (!g || !gamePlayManager || gamePlayManager->test) return;
  const int level = g->currentLevelInd;
  g->levelPlayedCount += 1;
  if (completed) {
    g->levelCompleded += 1;
  } else {
    g->gameOverCount += 1;
  }
  if (!_analyticsLogger) _analyticsLogger = df::TheWorld().FindObjectOfType<AnalyticsLogger>(true);
  // Level 12 is logged as "LC_12" when completed and "GO_12" when lost.
  if (_analyticsLogger) _analyticsLogger->LogEventSimple((completed ? "LC_" : "GO_") + std::to_string(level));
  AttributionTracker* tracker = df::TheWorld().FindObjectOfType<AttributionTracker>(true);
  if (!tracker) return;
  tracker->SendEvent(completed ? tracker->levelCompletedToken : tracker->gameOverToken);
  if (g->gameConfig) {
    const GameConfig& config = *g->gameConfig;
    tracker->SendEvent(config.level_end);
    // The token list starts at 0, so level 1 uses entry 0. A level beyond the list sends only the
    // general events.
    if (level - 1 >= 0 && level - 1 < static_cast<int>(config.levelEndEventTokenList.size())) {
      tracker->SendEvent(config.levelEndEventTokenList[static_cast<size_t>(level - 1)]);
    }
  }
}

// Banks the coins earned so far, picks at most one continue offer and leaves the panel to a
// delayed routine. colorInd 0 shows the infected message and any other value the died messages.
void GameUIManager::GameOver(int colorInd) {
  GlobalVars* g = Globals();
  if (!g || !g->gameData || !g->gameConfig || !gamePlayManager) return;
  GamePlayManager& gpm = *gamePlayManager;
  GameDatas& data = *g->gameData;
  gpm.levelFinished = true;
  if (gpm.SlowMotion()) gpm.SlowMotion()->EndMotionEffect();

  g->levelRestartCount += 1;
  const int setups = static_cast<int>(g->gameConfig->difficultySetups.size());
  // A loss takes off three steps where a win adds one; from 2 the result is -1, which is held at
  // 0.
  data.difficulty = df::math::Clamp(data.difficulty - 3, 0, setups > 0 ? setups - 1 : 0);
  // No level-complete bonus on a game over.
  data.coinCount += gpm.Coins(CoinCounter::accurateShot) + gpm.Coins(CoinCounter::targetKill) +
                    gpm.Coins(CoinCounter::headShot);
  // The level-complete coins are taken off so that the recorded payment matches the sum just
  // banked.
  gpm._paidCoinCount = gpm.EarnedCoinCount() - gpm.Coins(CoinCounter::levelCompleted);

  ShowAll(youDiedUIElements, false);
  Show(infectedUIElement, false);
  if (colorInd != 0) {
    ShowAll(youDiedUIElements, true);
  } else {
    Show(infectedUIElement, true);
  }
  gpm.EndMusic();

  // Offers are hidden first, since a button left on from an earlier game over would otherwise
  // stand beside the new one.
  ShowAll(extraGrenadeVideoBtns, false);
  ShowAll(extraAmmoVideoBtns, false);
  Show(justContinueBtn, false);
  LevelManager* lm = gpm.Level();
  const int st = lm ? lm->stageIndex : 0;
  df::Random& random = df::Engine::Current().random;
  bool noItemOffer = lm && lm->noItemOffer;
  // Once set it stays set for the rest of this level.
  if (!noItemOffer && random.Range(0, 4) == 0) noItemOffer = true;
  // Stored on the level because RestartBtn reads it too, and then restarts without a break point.
  if (lm) lm->noItemOffer = noItemOffer;
  bool noOfferPanel = false;
  if (noItemOffer) {
    // Without an item offer, a player past the first stage still gets the plain continue button.
    // On stage 0 there is no later stage to continue from, so the offer panel is left out.
    if (st >= 1) {
      Show(justContinueBtn, true);
    } else {
      noOfferPanel = true;
    }
  } else {
    // The draw is made only when the level allows grenades and at most one is left; in all other
    // cases the ammunition offer is used.
    const bool grenades = lm && lm->playerHasGrenade && data.grenadeCount <= 1 && random.Range(0, 5) < 2;
    const auto& buttons = grenades ? extraGrenadeVideoBtns : extraAmmoVideoBtns;
    // Entry 0 serves the first stage and entry 1 the later ones. A list too short for the entry
    // shows no button.
    const size_t which = st < 1 ? 0 : 1;
    if (which < buttons.size()) Show(buttons[which], true);
  }
  StartCoroutine(GameOverPanel(noOfferPanel));
  ReportLevelEnd(false);
}

// Waits before opening the panel. Globals are read again afterwards instead of being carried
// across the wait.
df::Routine GameUIManager::GameOverPanel(bool noOfferPanel) {
  co_await df::WaitSeconds(1.5);
  UpdateCoinStatTexts();
  if (!gameOverAnimator) co_return;
  gameOverAnimator->gameObject().SetActive(true);
  GlobalVars* g = Globals();
  const int progress = g && g->gameData ? g->gameData->levelInd : 0;
  if (progress < 5 || noOfferPanel) {
    gameOverAnimator->SetTrigger("NO");
    PassBreakPoint();
  }
}

// Nothing waits for this break point to end, so without a gate it is just skipped.
void GameUIManager::PassBreakPoint() {
  if (RewardGate* gate = df::TheWorld().FindObjectOfType<RewardGate>(true)) gate->ShowInterstatial(&gameObject(), "");
}

void GameUIManager::UpdateBulletCount(Weapon* weapon, bool weaponPicked) {
  if (!weapon) return;
  // An index beyond the palette gives a default colour instead of reading past the end.
  auto color = [this](size_t i) { return i < bulletColors.size() ? bulletColors[i] : df::Color{}; };
  df::Color c;
  if (weapon->melee) {
    SetText(bulletLoadedCount, "\u221e");
    SetText(bulletTotalCount, "\u221e");
    c = color(0);
  } else {
    SetText(bulletLoadedCount, std::to_string(weapon->_loadedBulletCount));
    // A reserve above 10000 rounds is unlimited.
    SetText(bulletTotalCount, weapon->_totalBulletCount <= 10000 ? std::to_string(weapon->_totalBulletCount) : "\u221e");
    // Having no rounds at all takes priority over the just-picked colour, so an empty weapon shows
    // colour 1 even when it was picked up this moment.
    if (weapon->_loadedBulletCount + weapon->_totalBulletCount <= 0) {
      c = color(1);
    } else if (weaponPicked) {
      c = color(2);
    } else {
      c = color(0);
    }
  }
  if (bulletLoadedCount) bulletLoadedCount->color = c;
  if (bulletTotalCount) bulletTotalCount->color = c;
}

void GameUIManager::SetBloodEffect(float health) {
  if (!bloodEffectCanvas) return;
  if (!bloodEffectCanvas->gameObject().activeSelf()) bloodEffectCanvas->gameObject().SetActive(true);
  // Health 100 gives alpha 0.1, health 60 gives 0.5, and at health 10 the value reaches 1.
  bloodEffectCanvas->alpha = (110.0f - health) / 100.0f;
}

void GameUIManager::HeadShot(int headShotType) {
  if (!headShotInfo) return;
  const int r = _bannerTilt.Range(-6, 6);
  headShotInfo->transform().SetLocalEulerAngles(df::Vec3(0.0f, 0.0f, static_cast<float>(r)));
  headShotInfo->SetActive(false);
  ShowAll(headShotTypes, false);
  // An unknown type still shows the banner, only without a type label.
  if (headShotType >= 0 && headShotType < static_cast<int>(headShotTypes.size())) {
    Show(headShotTypes[static_cast<size_t>(headShotType)], true);
  }
  // Shown again so its animation starts over.
  headShotInfo->SetActive(true);
}

void GameUIManager::Haptic() {
  GlobalVars* g = Globals();
  if (g && g->vibrationController) g->vibrationController->Vibrate(HapticKind::SoftImpact);
}

// Toggles the pause. Without a pause panel neither time nor sound is touched, so the game cannot
// be stopped with no way shown to resume it.
void GameUIManager::Pause() {
  Haptic();
  if (!pauseAnimator) return;
  std::vector<Shooting*> weapons;
  df::TheWorld().FindObjectsOfType<Shooting>(weapons);
  df::Time& time = df::GameTime();
  if (_paused) {
    pauseAnimator->SetTrigger("Out");
    for (Shooting* w : weapons) w->ImmediateSoundsVolumeChange(1.0f);
    // A hit-stop or slow motion still running goes on where it was.
    _paused = false;
    time.timeScale = _scaleAfterPause;
  } else {
    // Shown afresh, even while its closing animation still plays.
    pauseAnimator->gameObject().SetActive(false);
    pauseAnimator->gameObject().SetActive(true);
    for (Shooting* w : weapons) w->ImmediateSoundsVolumeChange(0.0f);
    _paused = true;
    // A slow motion at 0.3 is stored and comes back as 0.3. If time already stands still, 1 is
    // stored, or resuming would leave the game frozen.
    _scaleAfterPause = time.timeScale > 0.0f ? time.timeScale : 1.0f;
    time.timeScale = 0.0f;
  }
}

// Changes the speed that play resumes with. It matters only during a pause, as the next Pause that
// stops time overwrites it.
void GameUIManager::SetScaleAfterPause(float timeScale) { _scaleAfterPause = timeScale; }

// Drops the pause without its closing animation and ignores the stored scale, so the next scene
// does not start in frozen or slowed time.
void GameUIManager::NormalTime() {
  _paused = false;
  df::GameTime().timeScale = 1.0f;
}

// Without a gate nothing happens and no reward is given, unlike Interstitial, which then runs the
// handler itself.
void GameUIManager::Rewarded(const std::string& handler) {
  Haptic();
  if (RewardGate* gate = df::TheWorld().FindObjectOfType<RewardGate>(true)) gate->ShowRewarded(&gameObject(), handler);
}

void GameUIManager::Interstitial(const std::string& handler) {
  Haptic();
  if (RewardGate* gate = df::TheWorld().FindObjectOfType<RewardGate>(true)) {
    gate->ShowInterstatial(&gameObject(), handler);
  } else {
    // A break point only passes through the gate; without one it passes straight on.
    CallHandler(handler);
  }
}

void GameUIManager::GrenateBtn() {
  if (gamePlayManager && gamePlayManager->Player()) gamePlayManager->Player()->ThrowGrenade();
  if (GrenadeLut) GrenadeLut->SetTrigger("Lut");
}

void GameUIManager::ReloadBtn() {
  if (gamePlayManager && gamePlayManager->Player()) gamePlayManager->Player()->ReloadBtn();
}

void GameUIManager::RestartBtn() {
  GlobalVars* g = Globals();
  const int progress = g && g->gameData ? g->gameData->levelInd : 0;
  const bool noItemOffer = gamePlayManager && gamePlayManager->Level() && gamePlayManager->Level()->noItemOffer;
  // Early players and levels without an item offer restart at once; others pass a break point
  // first.
  if (progress < 5 || noItemOffer) {
    Haptic();
    RestartExecute();
  } else {
    Interstitial("RestartExecute");
  }
}

void GameUIManager::NextLevelBtn() {
  GlobalVars* g = Globals();
  const int progress = g && g->gameData ? g->gameData->levelInd : 0;
  // levelInd was raised when the level was completed, so this compares the progress after the win.
  if (progress <= 5) {
    Haptic();
    NextLevelExecute();
  } else {
    Interstitial("NextLevelExecute");
  }
}

void GameUIManager::MenuBtn() {
  // A paused game has a time scale of 0, so time is restored before the break point rather than
  // after it.
  NormalTime();
  Interstitial("MenuBtnExecute");
}

// These buttons grant nothing themselves. The reward is in the method whose name is passed as
// text, so renaming one means changing the other.
void GameUIManager::DoubleCoinBtn() { Rewarded("DoubleCoinEarned"); }
void GameUIManager::ExtraGrenadeBtn() { Rewarded("ExtraGrenadeBtnExecute"); }
void GameUIManager::ExtraAmmoBtn() { Rewarded("ExtraAmmoBtnExecute"); }
void GameUIManager::ContinueWithExtraGrenadeBtn() { Rewarded("ContinueWithExtraGrenadeBtnExecute"); }
void GameUIManager::ContinueWithExtraAmmoBtn() { Rewarded("ContinueWithExtraAmmoBtnExecute"); }
void GameUIManager::ContinueBtn() { Rewarded("ContinueBtnExecute"); }

void GameUIManager::DoubleCoinEarned() {
  GlobalVars* g = Globals();
  if (!gamePlayManager || !g || !g->gameData) return;
  GamePlayManager& gpm = *gamePlayManager;
  if (levelCompletedAnimator) levelCompletedAnimator->SetTrigger("VB");
  // LevelCompleted has already banked the level's coins, so only the extra part is paid here: a
  // total of 100 at 3X gives a bonus of 200. The bonus is set before the texts are refreshed,
  // since they read it.
  gpm.SetCoins(CoinCounter::videoBonus, gpm.Coins(CoinCounter::total) * (doubleCoinMultiplayer - 1));
  gpm.UpdateCoinCount();
  UpdateCoinStatTexts();
  g->gameData->coinCount += gpm.Coins(CoinCounter::videoBonus);
}

// Adds the grenade and stays on the game-over panel; the variant with Continue in its name also
// restarts from the current stage.
void GameUIManager::ExtraGrenadeBtnExecute() {
  GlobalVars* g = Globals();
  if (g && g->gameData) g->gameData->grenadeCount += 1;
  if (gameOverAnimator) gameOverAnimator->SetTrigger("VB");
}

void GameUIManager::ExtraAmmoBtnExecute() {
  GlobalVars* g = Globals();
  if (g && g->gameData) g->gameData->doubleMagazine = true;
  if (gameOverAnimator) gameOverAnimator->SetTrigger("VB");
}

namespace {
// Falls back to the first stage when there is no manager or level.
int CurrentStageIndex(const df::Ref<GamePlayManager>& gpm) {
  return gpm && gpm->Level() ? gpm->Level()->stageIndex : 0;
}
}  // namespace

void GameUIManager::ContinueWithExtraGrenadeBtnExecute() {
  GlobalVars* g = Globals();
  if (!g) return;
  if (g->gameData) g->gameData->grenadeCount += 1;
  // The stage is noted before RestartExecute, which starts leaving the level.
  g->currentStage = CurrentStageIndex(gamePlayManager);
  RestartExecute();
}

void GameUIManager::ContinueWithExtraAmmoBtnExecute() {
  GlobalVars* g = Globals();
  if (!g) return;
  if (g->gameData) g->gameData->doubleMagazine = true;
  g->currentStage = CurrentStageIndex(gamePlayManager);
  RestartExecute();
}

void GameUIManager::ContinueBtnExecute() {
  GlobalVars* g = Globals();
  if (!g) return;
  g->currentStage = CurrentStageIndex(gamePlayManager);
  RestartExecute();
}

// Reads the cached globals directly because it is const; both callers run Globals() first, so the
// cache has been filled if an object exists. Four stats at 0.25 add up to 1 and no longer ask for
// an upgrade.
bool GameUIManager::WantsUpgrade() const {
  const GlobalVars* g = globalVars.Get();
  if (!g || !g->gameData || !g->gameConfig) return false;
  const GameDatas& d = *g->gameData;
  return g->gameConfig->minUpdateRequestLevelInd < d.levelInd &&
         d.speedProgress + d.staminaProgress + d.accuracyProgress + d.armorProgress < 1.0f;
}

// The last step of each way out of a level. The scene change is made by the black cover, so
// without one the level is not left.
void GameUIManager::LeaveLevel(SceneNames scene) {
  MakeNoise* noise = gamePlayManager ? gamePlayManager->Noise() : nullptr;
  if (!noise) noise = df::TheWorld().FindObjectOfType<MakeNoise>();
  if (noise) {
    // Stopped before the start sound is played, or that sound would be cut off too.
    noise->StopAllSounds();
    noise->PlaySFX(SoundId::Start, 1.0f);
  }
  ClearIndicators();
  GlobalVars* g = Globals();
  if (g && g->black) g->black->BlackIn(SceneName(scene));
}

void GameUIManager::RestartExecute() {
  GlobalVars* g = Globals();
  if (!g) return;
  NormalTime();
  g->restartLevel = true;
  SceneNames to = SceneNames::Weapons;
  // An upgrade request sends the player to the menu instead of the weapons scene, with the flag
  // set for it.
  if (WantsUpgrade()) {
    g->upgradeRequest = true;
    to = SceneNames::Menu;
  }
  LeaveLevel(to);
}

void GameUIManager::NextLevelExecute() {
  GlobalVars* g = Globals();
  if (!g || !g->gameData || !g->gameConfig) return;
  NormalTime();
  const GameDatas& data = *g->gameData;
  const GameConfig& config = *g->gameConfig;
  if (data.randomizeLevel) {
    const int played = g->currentLevelInd;
    const int lo = config.minRandomLevelStart;
    const int hi = static_cast<int>(config.levelOrder.size());
    df::Random& random = df::Engine::Current().random;
    if (hi > lo) {
      // Drawn again until it differs from the level just played. This can end only because more
      // than one candidate exists, which the check above ensures.
      do {
        g->currentLevelInd = random.Range(lo, hi + 1);
      } while (g->currentLevelInd == played);
    } else {
      // A single candidate: it is played again rather than waiting for another forever.
      g->currentLevelInd = std::max(lo, 1);
    }
  } else {
    g->currentLevelInd += 1;
  }
  g->restartLevel = false;
  SceneNames to = SceneNames::Weapons;
  // At these two points of progress the menu comes next without an upgrade request, even if
  // WantsUpgrade would be true.
  if (data.levelInd == 3 || data.levelInd == 4) {
    to = SceneNames::Menu;
  } else if (WantsUpgrade()) {
    g->upgradeRequest = true;
    to = SceneNames::Menu;
  }
  LeaveLevel(to);
}

void GameUIManager::MenuBtnExecute() {
  GlobalVars* g = Globals();
  // The menu can be chosen in the middle of a level, when neither LevelCompleted nor GameOver has
  // ended the slow motion.
  if (gamePlayManager && gamePlayManager->SlowMotion()) gamePlayManager->SlowMotion()->EndMotionEffect();
  if (g) g->restartLevel = false;
  LeaveLevel(SceneNames::Menu);
}

void GameUIManager::ClearIndicators() {
  GamePlayManager* gpm = gamePlayManager.Get();
  if (!gpm) return;
  // Character markers live in the persistent HUD: they go with the level scene instead.
  df::Transform* level = &gpm->transform();
  std::vector<ZombieOffScreenIndicator*> indicators;
  df::TheWorld().FindObjectsOfType<ZombieOffScreenIndicator>(indicators, true);
  for (ZombieOffScreenIndicator* z : indicators) {
    if (z->indicator) z->indicator->transform().SetParent(level, true);
  }
  // The pool is walked as well, since it can hold markers no character has at the moment. A marker
  // reached both ways is just given the same parent twice.
  for (const auto& marker : gpm->ZombieIndicators()) {
    if (marker) marker->transform().SetParent(level, true);
  }
  // The enemies' markers too: left in the HUD, every level would add its own to the pile.
  for (const auto& marker : gpm->EnemyIndicators()) {
    if (marker) marker->transform().SetParent(level, true);
  }
}
