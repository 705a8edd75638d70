#pragma once
// The level HUD and its end-of-level screens: ammunition, coins, boost bars, grenade button,
// day and date, pause, level complete and game over. It lives on the persistent HUD root and
// is reset each time a level switches it on.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/ui/UiForward.h"
#include "game/core/GameEnums.h"

class GlobalVars;
class GamePlayManager;
class AnalyticsLogger;
class UnlemIndicator;
class Weapon;

class GameUIManager : public df::Component {
  DF_COMPONENT(GameUIManager)
 public:
  df::Ref<GlobalVars> globalVars;
  std::vector<df::Ref<df::Text>> levelNameTexts;
  df::Ref<df::Text> dayText;
  df::Ref<df::Text> coinCountText;
  df::Ref<df::UiAnimator> coinCountTextAnim;
  df::Ref<df::Text> bulletLoadedCount;
  df::Ref<df::Text> bulletTotalCount;
  std::vector<df::Color> bulletColors;
  df::Ref<df::Image> speedProgressImage;
  df::Ref<df::Image> staminaProgressImage;
  df::Ref<df::Image> accuracyProgressImage;
  df::Ref<df::Image> armorProgressImage;
  df::Ref<df::GameObject> outOffAmmoWarning;
  df::Ref<df::GameObject> headShotInfo;
  std::vector<df::Ref<df::GameObject>> headShotTypes;
  df::Ref<df::Button> GrenadeBtn;
  df::Ref<df::Text> GrenadeCount;
  df::Ref<df::UiAnimator> GrenadeLut;
  df::Ref<df::CanvasGroup> reloadBtnCanvas;
  df::Ref<df::CanvasGroup> bloodEffectCanvas;
  df::Ref<df::UiAnimator> pauseAnimator;
  df::Ref<df::UiAnimator> levelCompletedAnimator;
  df::Ref<df::Text> doubleCoinText;
  int doubleCoinMultiplayer = 2;
  df::Ref<df::Text> videoBonusHeaderText;
  std::vector<df::Ref<df::GameObject>> videoBonusIcons;
  df::Ref<df::UiAnimator> gameOverAnimator;
  std::vector<df::Ref<df::GameObject>> videoIcons;
  std::vector<df::Ref<df::GameObject>> extraGrenadeVideoBtns;
  std::vector<df::Ref<df::GameObject>> extraAmmoVideoBtns;
  std::vector<df::Ref<df::GameObject>> youDiedUIElements;
  df::Ref<df::GameObject> infectedUIElement;
  df::Ref<df::GameObject> justContinueBtn;
  std::vector<df::Ref<df::Text>> videoBonusCoinCountTexts;
  std::vector<df::Ref<df::Text>> endOfTheDayCoinCountTexts;
  df::Ref<df::RectTransform> ammoIndicator;
  df::Ref<df::RectTransform> ammoIndicatorIcon;
  df::Ref<df::RectTransform> checkPointIndicator;
  df::Ref<df::RectTransform> checkPointIndicatorIcon;
  df::Ref<df::RectTransform> enemyGrenadeIndicator;
  df::Ref<df::RectTransform> zombieIndicatorUpRightLimit;
  df::Ref<df::RectTransform> zombieIndicatorDownLeftLimit;
  df::Ref<df::RectTransform> zombieIndicatorHolder;
  df::Ref<df::RectTransform> enemyIndicatorUpRightLimit;
  df::Ref<df::RectTransform> enemyIndicatorDownLeftLimit;
  df::Ref<df::RectTransform> enemyIndicatorHolder;
  df::Ref<df::RectTransform> FpsTargetIndicator;
  df::Ref<UnlemIndicator> unlemIndicator;
  df::Ref<df::RectTransform> topLeftBorder;
  df::Ref<df::RectTransform> bottomRightBorder;
  std::vector<df::Ref<df::GameObject>> homeBtns;
  std::vector<df::Ref<df::GameObject>> boosters;
  df::Ref<df::GameObject> armourInventory;
  df::Ref<df::GameObject> handPointerMovement;
  df::Ref<df::GameObject> pickAmmoInfo;
  df::Ref<df::GameObject> ApproachTheTargetInfo;
  df::Ref<df::GameObject> handPointerGrenade;
  df::Ref<df::GameObject> fpsCrouch;
  df::Ref<df::GameObject> defaultTouch;
  df::Ref<df::GameObject> fpsTouch;
  df::Ref<df::UiAnimator> blackAnimator;
  // The player's health bar and the cue that points toward whoever just hit him.
  df::Ref<df::Image> healthFill;
  df::Ref<df::CanvasGroup> hitDirectionCue;
  df::Ref<GamePlayManager> gamePlayManager;
  df::Ref<AnalyticsLogger> _analyticsLogger;

  template <class V> void Fields(V& v) {
    v("globalVars", globalVars);
    v("levelNameTexts", levelNameTexts);
    v("dayText", dayText);
    v("coinCountText", coinCountText);
    v("bulletLoadedCount", bulletLoadedCount);
    v("bulletTotalCount", bulletTotalCount);
    v("bulletColors", bulletColors);
    v("speedProgressImage", speedProgressImage);
    v("staminaProgressImage", staminaProgressImage);
    v("accuracyProgressImage", accuracyProgressImage);
    v("armorProgressImage", armorProgressImage);
    v("outOffAmmoWarning", outOffAmmoWarning);
    v("headShotInfo", headShotInfo);
    v("headShotTypes", headShotTypes);
    v("GrenadeBtn", GrenadeBtn);
    v("GrenadeCount", GrenadeCount);
    v("GrenadeLut", GrenadeLut);
    v("reloadBtnCanvas", reloadBtnCanvas);
    v("bloodEffectCanvas", bloodEffectCanvas);
    v("pauseAnimator", pauseAnimator);
    v("levelCompletedAnimator", levelCompletedAnimator);
    v("doubleCoinText", doubleCoinText);
    v("videoBonusHeaderText", videoBonusHeaderText);
    v("videoBonusIcons", videoBonusIcons);
    v("gameOverAnimator", gameOverAnimator);
    v("videoIcons", videoIcons);
    v("extraGrenadeVideoBtns", extraGrenadeVideoBtns);
    v("extraAmmoVideoBtns", extraAmmoVideoBtns);
    v("youDiedUIElements", youDiedUIElements);
    v("infectedUIElement", infectedUIElement);
    v("justContinueBtn", justContinueBtn);
    v("videoBonusCoinCountTexts", videoBonusCoinCountTexts);
    v("endOfTheDayCoinCountTexts", endOfTheDayCoinCountTexts);
    v("ammoIndicator", ammoIndicator);
    v("ammoIndicatorIcon", ammoIndicatorIcon);
    v("checkPointIndicator", checkPointIndicator);
    v("checkPointIndicatorIcon", checkPointIndicatorIcon);
    v("enemyGrenadeIndicator", enemyGrenadeIndicator);
    v("zombieIndicatorUpRightLimit", zombieIndicatorUpRightLimit);
    v("zombieIndicatorDownLeftLimit", zombieIndicatorDownLeftLimit);
    v("zombieIndicatorHolder", zombieIndicatorHolder);
    v("enemyIndicatorUpRightLimit", enemyIndicatorUpRightLimit);
    v("enemyIndicatorDownLeftLimit", enemyIndicatorDownLeftLimit);
    v("enemyIndicatorHolder", enemyIndicatorHolder);
    v("FpsTargetIndicator", FpsTargetIndicator);
    v("unlemIndicator", unlemIndicator);
    v("topLeftBorder", topLeftBorder);
    v("bottomRightBorder", bottomRightBorder);
    v("homeBtns", homeBtns);
    v("boosters", boosters);
    v("armourInventory", armourInventory);
    v("handPointerMovement", handPointerMovement);
    v("pickAmmoInfo", pickAmmoInfo);
    v("ApproachTheTargetInfo", ApproachTheTargetInfo);
    v("handPointerGrenade", handPointerGrenade);
    v("fpsCrouch", fpsCrouch);
    v("defaultTouch", defaultTouch);
    v("fpsTouch", fpsTouch);
    v("blackAnimator", blackAnimator);
    v("healthFill", healthFill);
    v("hitDirectionCue", hitDirectionCue);
  }
  template <class V> void Handlers(V& v) {
    v("BlackAnim", &GameUIManager::BlackAnim);
    v("Pause", &GameUIManager::Pause);
    v("GrenateBtn", &GameUIManager::GrenateBtn);
    v("ReloadBtn", &GameUIManager::ReloadBtn);
    v("RestartBtn", &GameUIManager::RestartBtn);
    v("NextLevelBtn", &GameUIManager::NextLevelBtn);
    v("MenuBtn", &GameUIManager::MenuBtn);
    v("DoubleCoinBtn", &GameUIManager::DoubleCoinBtn);
    v("ExtraGrenadeBtn", &GameUIManager::ExtraGrenadeBtn);
    v("ExtraAmmoBtn", &GameUIManager::ExtraAmmoBtn);
    v("ContinueWithExtraGrenadeBtn", &GameUIManager::ContinueWithExtraGrenadeBtn);
    v("ContinueWithExtraAmmoBtn", &GameUIManager::ContinueWithExtraAmmoBtn);
    v("ContinueBtn", &GameUIManager::ContinueBtn);
    v("RestartExecute", &GameUIManager::RestartExecute);
    v("NextLevelExecute", &GameUIManager::NextLevelExecute);
    v("MenuBtnExecute", &GameUIManager::MenuBtnExecute);
    v("DoubleCoinEarned", &GameUIManager::DoubleCoinEarned);
    v("ExtraGrenadeBtnExecute", &GameUIManager::ExtraGrenadeBtnExecute);
    v("ExtraAmmoBtnExecute", &GameUIManager::ExtraAmmoBtnExecute);
    v("ContinueWithExtraGrenadeBtnExecute", &GameUIManager::ContinueWithExtraGrenadeBtnExecute);
    v("ContinueWithExtraAmmoBtnExecute", &GameUIManager::ContinueWithExtraAmmoBtnExecute);
    v("ContinueBtnExecute", &GameUIManager::ContinueBtnExecute);
  }

  void Awake() override;
  void Update() override;
  // Each level start switches the HUD on, which resets it.
  void OnEnable() override;

  void UpdateCoinCountText();
  void UpdatePlayerStats();
  void SetGrenadeButton();
  void SetLevelName();
  void UpdateCoinStatTexts();
  void LevelCompleted();
  void GameOver(int colorInd);
  void UpdateBulletCount(Weapon* weapon, bool weaponPicked);
  void SetBloodEffect(float health);
  void HeadShot(int headShotType);
  void Pause();
  // The pause panel holds the game stopped; time-scale changes meanwhile wait for resuming.
  bool Paused() const { return _paused; }
  void SetScaleAfterPause(float timeScale);
  void BlackAnim(const std::string& animTrigger);
  void ClearIndicators();

  // What play asks of the HUD (GameUIManagerInPlay.cpp): the level and the characters say
  // what happened, the HUD decides which of its widgets show it.
  void HideStageMarkers();  // the check-point and ammunition markers
  void RevealLevel();       // the black cover fades out
  void ShowOutOfAmmo(bool shown);
  bool OutOfAmmoShown() const;
  // The player's health bar, and the cue that points toward the source of the hit he took.
  void SetPlayerHealth(float health);
  void ShowHitFrom(const df::Vec3& source);
  // The alert mark over an enemy's head, in the colour of its alert level.
  void ShowUnlem(int colorIndex, df::Transform* head);
  bool GrenadeHintShown() const;
  void HideGrenadeHint();
  void HideMovementHint();
  void ShowPickAmmoInfo(bool shown);
  void ShowApproachTheTarget(bool shown);
  // First-person play swaps the touch controls and shows the crosshair.
  void SetFpsControls(bool fps);
  void HideGrenadeButton();
  bool GrenadeButtonLocked() const;
  // A cut scene takes the controls away: the touch sticks, the crosshair, the reload button
  // and the hints that ask for input hide until it ends, then come back as play left them.
  void SetCutSceneControls(bool cutScene);
  bool CutSceneControls() const { return _cutScene; }
  // The reload button dims while reloading would do nothing.
  void SetReloadButtonIdle(bool idle);
  // Where the first-person crosshair is on the screen, if the HUD has one.
  bool FpsAimPoint(df::Vec3& screenPoint) const;
  // Moves the crosshair to a screen point (pixels, origin bottom left).
  void PlaceFpsAimPoint(df::Vec2 screenPoint);
  // The crouch button of rides that crouch with the aim.
  void ShowFpsCrouch(bool shown);

  // Buttons of the panels, and the handlers the reward gate calls back.
  void GrenateBtn();
  void ReloadBtn();
  void RestartBtn();
  void NextLevelBtn();
  void MenuBtn();
  void DoubleCoinBtn();
  void ExtraGrenadeBtn();
  void ExtraAmmoBtn();
  void ContinueWithExtraGrenadeBtn();
  void ContinueWithExtraAmmoBtn();
  void ContinueBtn();
  void RestartExecute();
  void NextLevelExecute();
  void MenuBtnExecute();
  void DoubleCoinEarned();
  void ExtraGrenadeBtnExecute();
  void ExtraAmmoBtnExecute();
  void ContinueWithExtraGrenadeBtnExecute();
  void ContinueWithExtraAmmoBtnExecute();
  void ContinueBtnExecute();

  // "Feb Monday 01": abbreviated month, full weekday, two-digit day of day `dayOfYear`
  // (1-based), months measured in `lengthsYear`, the date itself in `dateYear`. Days past
  // the end of the year read as its last day.
  static std::string DateText(int lengthsYear, int dateYear, int dayOfYear);

  // The bonus-coin row's caption of the panels.
  static constexpr const char* kVideoBonusCaption = "BONUS";

 private:
  // Where the crosshair was last placed: the layout moves the widget only at the frame's end.
  df::Vec2 _fpsAimPoint{0.0f};
  bool _fpsAimPlaced = false;
  GlobalVars* Globals();
  void Haptic();
  void Rewarded(const std::string& handler);
  void Interstitial(const std::string& handler);
  // Level-end reporting: counters, the analytics event and the attribution tokens.
  void ReportLevelEnd(bool completed);
  // Stops the sounds, plays the leaving click, takes the markers along and fades out.
  void LeaveLevel(SceneNames scene);
  bool WantsUpgrade() const;
  df::Routine GameOverPanel(bool noOfferPanel);

  // The widgets a cut scene holds back; what play asks of them meanwhile is kept for its end.
  enum class Control { MoveStick, AimStick, Crosshair, FpsCrouch, Reload, MovementHint, GrenadeHint, PickAmmoHint,
                       ApproachHint, Count };
  df::GameObject* ControlObject(Control c) const;
  void ShowControl(Control c, bool shown);
  bool ControlShown(Control c) const;
  bool _cutScene = false;
  std::array<bool, static_cast<size_t>(Control::Count)> _heldShown{};

  float _hitCueLeft = 0.0f;  // real seconds the hit cue stays up
  static constexpr float kHitCueSeconds = 0.9f;
  // A panel without an offer passes a break point that calls nothing.
  void PassBreakPoint();
  // Leaving the level or its pause: normal time, nothing paused.
  void NormalTime();

  // The banner's tilt draws from its own generator, so showing feedback never shifts what
  // the game's own draws decide.
  df::Random _bannerTilt{0x4853u};
  bool _paused = false;
  float _scaleAfterPause = 1.0f;  // what resuming gives back
};
