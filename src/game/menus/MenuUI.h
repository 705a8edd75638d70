/*
 * Ties the scene's widgets to the menu's logic in one component whose method bodies are spread
 * over several source files. Fields and Handlers offer members and methods to a visitor under
 * string names, which is how they can be reached without naming them in code. The boost widgets
 * come as four parallel sets that Row gathers into one description, so a widget added to one set
 * usually needs its counterpart in the others. FillUI computes the month and day of progress that
 * the calendar reads, and the check-in index is carried from the button press to the reward
 * callback.
 */
#pragma once
// The main menu: the chosen character and its unlock, four boosts bought with coins, the
// grenade stock, the progress day, the chapter calendar, the settings, share, the daily
// check-in and the way into the weapons menu. It lives on the persistent menu interface and
// is switched on each time the "Menu" scene starts.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiForward.h"

// Forward declarations are enough because the header only holds Refs, pointers and references to
// these types. A source file that calls into one has to include its header.
class GlobalVars;
class MakeNoise;
class CoinUI;
class FeedbackMenu;
class SkinChange;
class ChapterDay;
class CheckinDayUI;

// Widget references may be empty, so test a Ref before using it; a scene without some widget then
// loses only that part of the menu.
class MenuUI : public df::Component {
  DF_COMPONENT(MenuUI)
 public:
  // Panels: open while their object is active; "Out" plays their closing animation.
  df::Ref<df::UiAnimator> settingsMenu;
  df::Ref<df::UiAnimator> chapterMenu;
  df::Ref<df::UiAnimator> checkinMenu;
  df::Ref<df::Text> versionNumer;
  df::Ref<df::Text> dayText;
  df::Ref<CoinUI> coinUI;
  df::Ref<FeedbackMenu> feedbackMenu;
  // Filled on demand by Vars(), so read it through that method and not directly.
  df::Ref<GlobalVars> globalVars;
  // Filled on demand by PlaySfx.
  df::Ref<MakeNoise> makeNoise;
  // Character.
  df::Ref<df::Text> characterPrice;
  // Its active state doubles as the lock flag of the shown character. Switching it changes what
  // can be bought at the next FillUI.
  df::Ref<df::GameObject> unlockCharacterBtn;
  // Shown only while the character is locked; it lists the boosts that character gets free.
  df::Ref<df::Text> characterInfoText;
  df::Ref<df::GameObject> changeSkinBtn;
  // Found again each time the menu is enabled. It knows the shown skin, which may differ from the
  // one in the record.
  df::Ref<SkinChange> skinChange;
  // Boost rows.
  df::Ref<df::Image> speedProgressImage;
  df::Ref<df::Text> speedCoinCountText;
  df::Ref<df::CanvasGroup> speedBoostCanvas;
  df::Ref<df::Button> speedBoostBtn;
  // Shown once the bar is full.
  df::Ref<df::GameObject> speedMaximumText;
  // This and the free label exclude each other: exactly one of the two is active after FillUI.
  df::Ref<df::GameObject> speedCoinTextObj;
  df::Ref<df::GameObject> speedFreeText;
  df::Ref<df::Image> staminaProgressImage;
  df::Ref<df::Text> staminaCoinCountText;
  df::Ref<df::CanvasGroup> staminaBoostCanvas;
  df::Ref<df::Button> staminaBoostBtn;
  df::Ref<df::GameObject> staminaMaximumText;
  df::Ref<df::GameObject> staminaCoinTextObj;
  df::Ref<df::GameObject> staminaFreeText;
  df::Ref<df::Image> accuracyProgressImage;
  df::Ref<df::Text> accuracyCoinCountText;
  df::Ref<df::CanvasGroup> accuracyBoostCanvas;
  df::Ref<df::Button> accuracyBoostBtn;
  df::Ref<df::GameObject> accuracyMaximumText;
  df::Ref<df::GameObject> accuracyCoinTextObj;
  df::Ref<df::GameObject> accuracyFreeText;
  df::Ref<df::Image> armorProgressImage;
  df::Ref<df::Text> armorCoinCountText;
  df::Ref<df::CanvasGroup> armorBoostCanvas;
  // Armor's counterpart of the other rows' boost button; it calls FixArmor.
  df::Ref<df::Button> armorFixBtn;
  // Takes the place of the maximum label in the armor row and is shown when armor is full.
  df::Ref<df::GameObject> armorfixedText;
  df::Ref<df::GameObject> armorCoinTextObj;
  df::Ref<df::GameObject> armorFreeText;
  // Grenades.
  df::Ref<df::Text> grenadeCountText;
  df::Ref<df::GameObject> grenadeVideoBtn;
  // FillUI keeps this icon off and the plus icon on, whatever the stock.
  df::Ref<df::GameObject> grenadeVideoIcon;
  df::Ref<df::GameObject> grenadePlusIcon;
  // Calendar.
  df::Ref<df::Text> chapterMountText;
  df::Ref<df::Text> chapterYearText;
  df::Ref<df::GameObject> chapterDaysHolder;
  // Rebuilt in Awake from the holder's children; the cell at index i stands for day i + 1 of the
  // month.
  std::vector<df::Ref<ChapterDay>> chapterDays;
  // Seconds between one cell appearing and the next: at 0.01 a month of 31 days asks for 0.31
  // seconds of waiting in all.
  float chapterDaysInSeconds = 0.01f;
  // Hidden in month 1, as the next button is in month 12.
  df::Ref<df::GameObject> chapterPreviousMountBtn;
  df::Ref<df::GameObject> chapterNextMountBtn;
  std::vector<std::string> chapterBtnBgs;  // sprites: 0 locked, 1 played, 2 current day
  std::vector<df::Color> chapterDayNumberColors;  // 0 normal, 1 current day
  // Check-in.
  std::vector<df::Ref<CheckinDayUI>> checkinDayUis;
  // Reveal groups.
  df::Ref<df::GameObject> boostersInfo;
  df::Ref<df::GameObject> boostersText;
  df::Ref<df::GameObject> speedBoost;
  df::Ref<df::GameObject> staminaBoost;
  df::Ref<df::GameObject> accuracyBoost;
  df::Ref<df::GameObject> inventoryInfo;
  df::Ref<df::GameObject> inventoryText;
  df::Ref<df::GameObject> armourInventory;
  df::Ref<df::GameObject> grenadeInventory;
  // Shown only in the full menu, above level 4 and without a pending upgrade request.
  std::vector<df::Ref<df::GameObject>> marketingBtns;
  df::Ref<df::GameObject> callenderBtn;
  df::Ref<df::GameObject> settingsBtn;
  df::Ref<df::GameObject> shareButton;
  df::Ref<df::GameObject> playButton;
  // While this object is active, Boost treats the menu as being in the upgrade request view.
  df::Ref<df::GameObject> upgradeRequestShowUI;
  df::Ref<df::GameObject> upgradeRequestSkipBtn;
  df::Ref<df::GameObject> upgradeRequestContinueBtn;
  // The short note that the share text went to the clipboard.
  df::Ref<df::UiAnimator> shareToast;
  // Month lengths for the record's year, used to split the progress level into month and day.
  std::vector<int> daysInMount;
  // Day and month of the progress level, both counted from 1 and set by FillUI. The month being
  // browsed is a different value, kept in GlobalVars as currentMount.
  int day = 1;
  int mount = 1;
  // Index of the check-in cell, counted from 0, whose gift is to be doubled. It is a member
  // because the reward callback takes no argument.
  int checkInClaimDay = 0;

  // A new widget member has to be listed here to be visible to the visitor, under the name the
  // data uses. Members that the code fills itself, such as globalVars, makeNoise, skinChange,
  // chapterDays and the day counters, are left out.
  template <class V> void Fields(V& v) {
    v("settingsMenu", settingsMenu);
    v("chapterMenu", chapterMenu);
    v("checkinMenu", checkinMenu);
    v("versionNumer", versionNumer);
    v("dayText", dayText);
    v("coinUI", coinUI);
    v("feedbackMenu", feedbackMenu);
    v("characterPrice", characterPrice);
    v("unlockCharacterBtn", unlockCharacterBtn);
    v("characterInfoText", characterInfoText);
    v("changeSkinBtn", changeSkinBtn);
    v("speedProgressImage", speedProgressImage);
    v("speedCoinCountText", speedCoinCountText);
    v("speedBoostCanvas", speedBoostCanvas);
    v("speedBoostBtn", speedBoostBtn);
    v("speedMaximumText", speedMaximumText);
    v("speedCoinTextObj", speedCoinTextObj);
    v("speedFreeText", speedFreeText);
    v("staminaProgressImage", staminaProgressImage);
    v("staminaCoinCountText", staminaCoinCountText);
    v("staminaBoostCanvas", staminaBoostCanvas);
    v("staminaBoostBtn", staminaBoostBtn);
    v("staminaMaximumText", staminaMaximumText);
    v("staminaCoinTextObj", staminaCoinTextObj);
    v("staminaFreeText", staminaFreeText);
    v("accuracyProgressImage", accuracyProgressImage);
    v("accuracyCoinCountText", accuracyCoinCountText);
    v("accuracyBoostCanvas", accuracyBoostCanvas);
    v("accuracyBoostBtn", accuracyBoostBtn);
    v("accuracyMaximumText", accuracyMaximumText);
    v("accuracyCoinTextObj", accuracyCoinTextObj);
    v("accuracyFreeText", accuracyFreeText);
    v("armorProgressImage", armorProgressImage);
    v("armorCoinCountText", armorCoinCountText);
    v("armorBoostCanvas", armorBoostCanvas);
    v("armorFixBtn", armorFixBtn);
    v("armorfixedText", armorfixedText);
    v("armorCoinTextObj", armorCoinTextObj);
    v("armorFreeText", armorFreeText);
    v("grenadeCountText", grenadeCountText);
    v("grenadeVideoBtn", grenadeVideoBtn);
    v("grenadeVideoIcon", grenadeVideoIcon);
    v("grenadePlusIcon", grenadePlusIcon);
    v("chapterMountText", chapterMountText);
    v("chapterYearText", chapterYearText);
    v("chapterDaysHolder", chapterDaysHolder);
    v("chapterDaysInSeconds", chapterDaysInSeconds);
    v("chapterPreviousMountBtn", chapterPreviousMountBtn);
    v("chapterNextMountBtn", chapterNextMountBtn);
    v("chapterBtnBgs", chapterBtnBgs);
    v("chapterDayNumberColors", chapterDayNumberColors);
    v("checkinDayUis", checkinDayUis);
    v("boostersInfo", boostersInfo);
    v("boostersText", boostersText);
    v("speedBoost", speedBoost);
    v("staminaBoost", staminaBoost);
    v("accuracyBoost", accuracyBoost);
    v("inventoryInfo", inventoryInfo);
    v("inventoryText", inventoryText);
    v("armourInventory", armourInventory);
    v("grenadeInventory", grenadeInventory);
    v("marketingBtns", marketingBtns);
    v("callenderBtn", callenderBtn);
    v("settingsBtn", settingsBtn);
    v("shareButton", shareButton);
    v("playButton", playButton);
    v("upgradeRequestShowUI", upgradeRequestShowUI);
    v("upgradeRequestSkipBtn", upgradeRequestSkipBtn);
    v("upgradeRequestContinueBtn", upgradeRequestContinueBtn);
    v("shareToast", shareToast);
  }
  // These names are a contract with whoever sends them. GrenadeVideoBtnExecute and
  // CheckinMultiplyExecute are also written as plain strings in the ShowRewarded calls, so rename
  // them in both places.
  template <class V> void Handlers(V& v) {
    v("PlayBtn", &MenuUI::PlayBtn);
    v("SkipBtn", &MenuUI::SkipBtn);
    v("ChangeSkinPrevBtn", &MenuUI::ChangeSkinPrevBtn);
    v("ChangeSkinNextBtn", &MenuUI::ChangeSkinNextBtn);
    v("UnlockCharacterBtn", &MenuUI::UnlockCharacterBtn);
    v("BoostSpeed", &MenuUI::BoostSpeed);
    v("BoostStamina", &MenuUI::BoostStamina);
    v("BoostAccuracy", &MenuUI::BoostAccuracy);
    v("FixArmor", &MenuUI::FixArmor);
    v("GrenadeVideoBtn", &MenuUI::GrenadeVideoBtn);
    v("GrenadeVideoBtnExecute", &MenuUI::GrenadeVideoBtnExecute);
    v("ChapterMenu", &MenuUI::ChapterMenu);
    v("ChapterPreviousBtn", &MenuUI::ChapterPreviousBtn);
    v("ChapterNextBtn", &MenuUI::ChapterNextBtn);
    v("SettingsMenu", &MenuUI::SettingsMenu);
    v("ShareBtn", &MenuUI::ShareBtn);
    v("OpenTermsAndConditions", &MenuUI::OpenTermsAndConditions);
    v("OpenPrivacyPolicy", &MenuUI::OpenPrivacyPolicy);
    v("CheckinMenu", &MenuUI::CheckinMenu);
    v("CheckinClaimBtn", &MenuUI::CheckinClaimBtn);
    v("CheckinMultiplyBtn", &MenuUI::CheckinMultiplyBtn);
    v("CheckinMultiplyExecute", &MenuUI::CheckinMultiplyExecute);
    v("QualityBtn", &MenuUI::QualityBtn);
    v("RateBtn", &MenuUI::RateBtn);
  }

  void Awake() override;
  void OnEnable() override;

  // Call it after changing the record. It does nothing until both the record and the config are
  // present.
  void FillUI();
  void PlayBtn();
  void SkipBtn();
  // Does not choose a level: set currentLevelInd in GlobalVars first.
  void GoToLevel();
  void ChangeSkinPrevBtn();
  void ChangeSkinNextBtn();
  void UnlockCharacterBtn();
  void BoostSpeed();
  void BoostStamina();
  void BoostAccuracy();
  void FixArmor();
  void GrenadeVideoBtn();
  void GrenadeVideoBtnExecute();

  // Calendar (MenuUICalendar.cpp).
  void ChapterMenu();
  void ChapterPreviousBtn();
  void ChapterNextBtn();
  void ChapterBtnClicked(ChapterDay& cell);
  // Takes the month and year from GlobalVars, so set them before starting it. The delay is in
  // seconds and passes before the first cell appears.
  df::Routine ChangeChapter(float delay);

  // Settings and share (MenuUISettings.cpp).
  void SettingsMenu();
  void ShareBtn();
  void OpenTermsAndConditions();
  void OpenPrivacyPolicy();
  // Rating happens on the store page.
  void RateBtn();
  // The quality buttons: the persistent quality selector, which lives outside the menu tree.
  void QualityBtn(int ind);

  // Check-in (MenuUICheckin.cpp).
  void CheckinMenu();
  // Not only a redraw: it also sets the record back to day 0 when the streak is broken.
  void LoadCheckinMenuItems();
  // Cell indices count from 0 and match both checkinDayUis and the gift list in the config.
  void CheckinClaimBtn(int dayInd);
  void CheckinMultiplyBtn(int dayInd);
  void CheckinMultiplyExecute();
  // Something in the check-in panel can be claimed or doubled.
  bool CheckinHasGift() const;

  // A panel is open while its object is active.
  static bool IsOpen(const df::Ref<df::UiAnimator>& panel);

 private:
  // Defined in MenuUI.cpp only. The incomplete type is enough to declare Row, but calling Row
  // needs the full definition.
  struct BoostRow;
  BoostRow Row(int which);
  void Boost(int which);
  void Reveal();
  GlobalVars* Vars();
  void PlaySfx(int id);
  bool ShownIsLocked() const;

  // Kept so that turning a page can stop the run that is still showing the previous month.
  df::RoutineHandle _chapterRoutine;
};
