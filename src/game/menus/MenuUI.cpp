/*
 * Drives the main menu from the saved record. Enabling the menu closes its panels, prepares the
 * skin selector and reveals widgets by level; after that, handlers change the record and call
 * FillUI, which redraws the boosts, grenades and day from it. Whether the shown character is
 * locked is not stored here but read from the unlock button's active state, so whatever switches
 * that button has to run before FillUI. The four boosts share one path by index: 0 speed, 1
 * stamina, 2 accuracy, 3 armor. Leaving the menu goes through GoToLevel, with the level index
 * chosen beforehand.
 */
#include "game/menus/MenuUI.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "game/audio/MakeNoise.h"
#include "game/core/Black.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/menus/ChapterCalendar.h"
#include "game/menus/ChapterDay.h"
#include "game/menus/CheckinDayUI.h"
#include "game/menus/CoinUI.h"
#include "game/menus/FeedbackMenu.h"
#include "game/menus/MenuServices.h"
#include "game/menus/SkinChange.h"
#include "game/services/AttributionTracker.h"

DF_COMPONENT_IMPL(MenuUI)

namespace {
void SetActive(const df::Ref<df::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// One boost row seen as a whole, so the four rows share one path through the rules.
struct MenuUI::BoostRow {
  // The widget pointers are borrowed from the component's Refs for a single use and may be null,
  // so test each one before using it.
  df::Image* progressImage = nullptr;
  df::Text* priceText = nullptr;
  df::CanvasGroup* canvas = nullptr;
  df::Button* button = nullptr;
  df::GameObject* maximum = nullptr;
  df::GameObject* priceObj = nullptr;
  df::GameObject* freeObj = nullptr;
  // Points into the saved record: a write through it changes the stored progress directly. Row
  // sets it for each index, so it needs no null test.
  float* progress = nullptr;
  int price = 0;
  // True when the shown character gets this boost without paying; the free label then replaces the
  // price.
  bool free = false;
  const char* event = "";
};

// The result is cached only once the lookup succeeds, so an early failure is tried again on the
// next call. Callers still have to handle null.
GlobalVars* MenuUI::Vars() {
  if (!globalVars) globalVars = globals::Vars();
  return globalVars.Get();
}

// Finds the sound player on first use; without one the call is silent.
void MenuUI::PlaySfx(int id) {
  if (!makeNoise) makeNoise = df::TheWorld().FindObjectOfType<MakeNoise>();
  if (makeNoise) makeNoise->PlaySFX(id, 1.0f);
}

bool MenuUI::IsOpen(const df::Ref<df::UiAnimator>& panel) { return panel && panel->gameObject().activeSelf(); }

// An active unlock button means the shown character is locked. A menu without that button counts
// as unlocked.
bool MenuUI::ShownIsLocked() const { return unlockCharacterBtn && unlockCharacterBtn->activeSelf(); }

void MenuUI::Awake() {
  if (chapterMenu) chapterMenu->gameObject().SetActive(false);
  // The list is rebuilt in child order, and ChangeChapter relies on that order: index 0 is day 1
  // of the month. Reordering the holder's children would put days in the wrong places.
  chapterDays.clear();
  if (chapterDaysHolder) {
    for (df::Transform* child : chapterDaysHolder->transform().children())
      if (ChapterDay* cell = child->gameObject().GetComponent<ChapterDay>()) chapterDays.emplace_back(cell);
  }
  GlobalVars* g = Vars();
  // The year 2038 is used only while no record is loaded; OnEnable computes the month lengths
  // again from the record's year.
  daysInMount = chapters::DaysInMonths(g && g->gameData ? g->gameData->year : 2038);
  if (versionNumer) versionNumer->text = "V - " + df::Application::version();
}

void MenuUI::OnEnable() {
  // A panel left active when the menu was switched off would still count as open, and its button
  // would then try to close it instead of opening it.
  for (auto* panel : {&settingsMenu, &checkinMenu, &chapterMenu})
    if (*panel) (*panel)->gameObject().SetActive(false);
  GlobalVars* g = Vars();
  if (g && g->gameData) {
    daysInMount = chapters::DaysInMonths(g->gameData->year);
    // The switches of the settings panel act from the start, not only once it is opened.
    df::Haptics::Get().SetActive(g->gameData->haptic);
    df::AudioListener::SetVolume(g->gameData->soundOn ? 1.0f : 0.0f);
  }
  // Looked up afresh each time and set up before FillUI and Reveal, because the boost rows read
  // the shown skin through it.
  skinChange = df::TheWorld().FindObjectOfType<SkinChange>();
  if (skinChange) skinChange->Setup();
  FillUI();
  Reveal();
}

// Hides every group first, then shows what the level allows. Below 3 that is the calendar and
// play; at 3 the boosts with their info; at 4 the boosts and armour with the inventory info; from
// 5 the full menu. A pending upgrade request replaces the full menu, but below level 5 it is not
// looked at and stays pending.
void MenuUI::Reveal() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return;
  for (auto* o : {&boostersInfo, &boostersText, &speedBoost, &staminaBoost, &accuracyBoost, &inventoryInfo,
                  &inventoryText, &armourInventory, &grenadeInventory, &callenderBtn, &settingsBtn, &shareButton,
                  &playButton, &changeSkinBtn, &upgradeRequestShowUI, &upgradeRequestSkipBtn,
                  &upgradeRequestContinueBtn})
    SetActive(*o, false);
  for (auto& o : marketingBtns) SetActive(o, false);

  const int level = g->gameData->levelInd;
  auto boostGroup = [&] {
    for (auto* o : {&boostersText, &speedBoost, &staminaBoost, &accuracyBoost, &inventoryText, &armourInventory})
      SetActive(*o, true);
    // Grenades join the inventory from level 9 on.
    if (level > 8) SetActive(grenadeInventory, true);
  };
  if (level < 3) {
    SetActive(callenderBtn, true);
  } else if (level == 3) {
    for (auto* o : {&boostersInfo, &boostersText, &speedBoost, &staminaBoost, &accuracyBoost}) SetActive(*o, true);
  } else if (level == 4) {
    for (auto* o : {&boostersText, &speedBoost, &staminaBoost, &accuracyBoost, &inventoryInfo, &inventoryText,
                    &armourInventory})
      SetActive(*o, true);
  } else if (g->upgradeRequest) {
    boostGroup();
    SetActive(upgradeRequestShowUI, true);
    SetActive(upgradeRequestSkipBtn, true);
    // With the unlock button hidden, ShownIsLocked is false, so the FillUI below leaves the boosts
    // open for buying.
    SetActive(unlockCharacterBtn, false);
    // Showing the request uses it up, so the next time the menu is enabled the ordinary screen
    // appears. The early return also keeps the play button hidden: the way on is the skip button,
    // which Boost exchanges for the continue button.
    g->upgradeRequest = false;
    FillUI();
    return;
  } else {
    SetActive(settingsBtn, true);
    SetActive(shareButton, true);
    SetActive(changeSkinBtn, true);
    boostGroup();
    for (auto& o : marketingBtns) SetActive(o, true);
    SetActive(callenderBtn, true);
  }
  SetActive(playButton, true);
  // The play and calendar buttons follow the shown character's lock once they are revealed.
  if (level > 4 && skinChange) skinChange->ChangeCharacterSkin();
  FillUI();
}

// Needs the record and the config to be loaded, since it dereferences both; FillUI and Boost check
// this before they call it. Any index other than 0, 1 or 2 gives the armor row.
MenuUI::BoostRow MenuUI::Row(int which) {
  GlobalVars* g = Vars();
  GameDatas& d = *g->gameData;
  const DynamicConfig& dc = g->gameConfig->dynamicConfig;
  const characterInfos* info = nullptr;
  // The shown skin decides what is free, so browsing to another character changes the rows at
  // once. The saved skin serves only when there is no selector, and an index outside the config
  // leaves nothing free.
  const int skin = skinChange ? skinChange->skinInd : d.characterSkinId;
  if (skin >= 0 && skin < static_cast<int>(dc.characterInfos.size())) info = &dc.characterInfos[static_cast<size_t>(skin)];
  BoostRow r;
  switch (which) {
    case 0:
      r = {speedProgressImage.Get(), speedCoinCountText.Get(), speedBoostCanvas.Get(), speedBoostBtn.Get(),
           speedMaximumText.Get(), speedCoinTextObj.Get(), speedFreeText.Get(), &d.speedProgress,
           dc.speedCoinCount, info && info->speedFree, "SpeedBST"};
      break;
    case 1:
      r = {staminaProgressImage.Get(), staminaCoinCountText.Get(), staminaBoostCanvas.Get(), staminaBoostBtn.Get(),
           staminaMaximumText.Get(), staminaCoinTextObj.Get(), staminaFreeText.Get(), &d.staminaProgress,
           dc.staminaCoinCount, info && info->staminaFree, "StaminaBST"};
      break;
    case 2:
      r = {accuracyProgressImage.Get(), accuracyCoinCountText.Get(), accuracyBoostCanvas.Get(),
           accuracyBoostBtn.Get(), accuracyMaximumText.Get(), accuracyCoinTextObj.Get(), accuracyFreeText.Get(),
           &d.accuracyProgress, dc.accuracyCoinCount, info && info->accuracyFree, "AccurBST"};
      break;
    default:
      r = {armorProgressImage.Get(), armorCoinCountText.Get(), armorBoostCanvas.Get(), armorFixBtn.Get(),
           armorfixedText.Get(), armorCoinTextObj.Get(), armorFreeText.Get(), &d.armorProgress, dc.armorCoinCount,
           info && info->armorFree, "ArmorBST"};
      break;
  }
  return r;
}

void MenuUI::FillUI() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData || !g->gameConfig) return;
  GameDatas& d = *g->gameData;
  const bool locked = ShownIsLocked();

  if (characterInfoText) {
    std::string info;
    if (locked) {
      const BoostRow rows[] = {Row(0), Row(1), Row(2), Row(3)};
      const char* names[] = {"\nSpeed", "\nStamina", "\nAccuracy", "\nArmor"};
      // The list is built from the free rows: a character with free speed and armor gets "Speed"
      // and "Armor" on lines of their own between this word and "Boost".
      info = "Unlimitied";
      for (int i = 0; i < 4; ++i)
        if (rows[i].free) info += names[i];
      info += "\nBoost";
      characterInfoText->text = info;
    }
    characterInfoText->gameObject().SetActive(locked);
  }

  for (int i = 0; i < 4; ++i) {
    BoostRow r = Row(i);
    if (r.progressImage) r.progressImage->fillAmount = *r.progress;
    if (r.priceText) r.priceText->text = std::to_string(r.price);
    // A row can be pressed only while its bar is below 1 and the character is unlocked. Progress
    // 0.4 on an unlocked character gives full opacity; a full bar or a lock gives a dead button at
    // half opacity.
    const bool open = *r.progress < 1.0f && !locked;
    if (r.button) r.button->interactable = open;
    if (r.canvas) {
      r.canvas->interactable = open;
      r.canvas->alpha = open ? 1.0f : 0.5f;
    }
    if (r.maximum) r.maximum->SetActive(*r.progress >= 1.0f);
    if (r.freeObj) r.freeObj->SetActive(r.free);
    if (r.priceObj) r.priceObj->SetActive(!r.free);
  }

  if (grenadeCountText) grenadeCountText->text = std::to_string(d.grenadeCount);
  // The rewarded offer is there for a stock of 0 or 1; from 2 grenades on the button is hidden.
  SetActive(grenadeVideoBtn, d.grenadeCount < 2);
  SetActive(grenadePlusIcon, true);
  SetActive(grenadeVideoIcon, false);

  // The progress level is also a day of the year. The month and day it falls on are kept in
  // members because ChangeChapter compares each cell with them, so they are only as fresh as the
  // last FillUI.
  const chapters::MonthDay md = chapters::FromDayOfYear(d.levelInd, daysInMount);
  mount = md.mount;
  day = md.day;
  if (dayText) dayText->text = std::to_string(d.levelInd);
}

// A paid press adds a fifth of the bar once the coin check passes, for example 0.4 to 0.6; a free
// one fills the bar in a single press. A locked character or a missing record ends the call before
// any coin is asked for.
void MenuUI::Boost(int which) {
  GlobalVars* g = Vars();
  if (!g || !g->gameData || !g->gameConfig || ShownIsLocked()) return;
  BoostRow r = Row(which);
  // A full bar takes no more: nothing is paid for a step that cannot be added.
  if (*r.progress >= 1.0f) return;
  // The free case still runs through the shared step below: 1 becomes 1.2, passes the threshold
  // and is set back to exactly 1, so it gets the same feedback as a bar filled by paying.
  if (r.free) {
    *r.progress = 1.0f;
  } else if (!coinUI || !coinUI->CheckWeHaveEnoughCoin(r.price)) {
    return;
  }
  df::UiAnimator* anim = r.button ? r.button->GetComponent<df::UiAnimator>() : nullptr;
  globals::Vibrate(HapticKind::SoftImpact);
  *r.progress += 0.2f;
  if (anim) anim->SetTrigger("Click");
  // Five steps of 0.2 in floats land a hair under 1: count that as full.
  if (*r.progress >= 0.999f) {
    globals::Vibrate(HapticKind::LightImpact);
    *r.progress = 1.0f;
    if (anim) anim->SetTrigger("LU");
  }
  FillUI();
  // This comes after the progress is final, so the selector refreshes the character with the new
  // armor value in the record.
  if (which == 3 && skinChange) skinChange->ChangeCharacterSkin();
  // In the upgrade request view the first successful boost exchanges skip for continue. The active
  // view object is the only sign of that state, because Reveal has already cleared the request
  // flag.
  if (upgradeRequestShowUI && upgradeRequestShowUI->activeSelf()) {
    SetActive(upgradeRequestSkipBtn, false);
    SetActive(upgradeRequestContinueBtn, true);
  }
  menuservices::LogEvent(r.event);
}

void MenuUI::BoostSpeed() { Boost(0); }
void MenuUI::BoostStamina() { Boost(1); }
void MenuUI::BoostAccuracy() { Boost(2); }
void MenuUI::FixArmor() { Boost(3); }

// Acts on the shown skin, not the saved one. The index is checked against the config before any
// coins are asked for.
void MenuUI::UnlockCharacterBtn() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData || !g->gameConfig || !skinChange || !coinUI) return;
  const int skin = skinChange->skinInd;
  const auto& infos = g->gameConfig->dynamicConfig.characterInfos;
  if (skin < 0 || skin >= static_cast<int>(infos.size())) return;
  if (!coinUI->CheckWeHaveEnoughCoin(infos[static_cast<size_t>(skin)].price)) return;
  GameDatas& d = *g->gameData;
  // The record may hold fewer entries than the config has characters. Unlocking index 4 with 2
  // entries stored grows the list to 5, and the entries in between get their default state.
  if (static_cast<int>(d.characterUnlocks.size()) <= skin) d.characterUnlocks.resize(static_cast<size_t>(skin) + 1);
  d.characterUnlocks[static_cast<size_t>(skin)].unlocked = true;
  // Unlocking also fills the four bars, which belong to the record and not to a single character.
  d.speedProgress = d.staminaProgress = d.accuracyProgress = d.armorProgress = 1.0f;
  // The selector is refreshed first so that FillUI reads the lock as the selector leaves it.
  skinChange->ChangeCharacterSkin();
  FillUI();
  menuservices::SendAttribution(&AttributionTracker::characterUnlockedToken);
}

void MenuUI::ChangeSkinPrevBtn() {
  globals::Vibrate(HapticKind::SoftImpact);
  if (skinChange) skinChange->ChangeCharacterSkinBtn(-1);
  PlaySfx(static_cast<int>(SoundId::ButtonSelect));
  // Has to follow the skin change: both the lock and the free boosts depend on the character now
  // shown.
  FillUI();
}

void MenuUI::ChangeSkinNextBtn() {
  globals::Vibrate(HapticKind::SoftImpact);
  if (skinChange) skinChange->ChangeCharacterSkinBtn(1);
  PlaySfx(static_cast<int>(SoundId::ButtonSelect));
  FillUI();
}

// Chooses the level before leaving: normally the progress level, or a random one when the record
// asks for it and a config is loaded.
void MenuUI::PlayBtn() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return;
  GameDatas& d = *g->gameData;
  g->currentLevelInd = d.levelInd;
  if (d.randomizeLevel && g->gameConfig) {
    const int levels = static_cast<int>(g->gameConfig->levelOrder.size());
    // Keeps the lower bound inside the level order. With a start of 50 and only 30 levels, low
    // becomes 30 and the range call gets 30 and 31.
    const int low = std::min(g->gameConfig->minRandomLevelStart, levels);
    g->currentLevelInd = df::Engine::Current().random.Range(low, levels + 1);
  }
  g->currentYear = d.year;
  GoToLevel();
}

// Leaves the level index and year in the globals untouched, so whatever was chosen earlier still
// holds.
void MenuUI::SkipBtn() { GoToLevel(); }

void MenuUI::GoToLevel() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return;
  // The shown character is written to the record here, on the way out, so that the choice made by
  // browsing is kept.
  if (skinChange) g->gameData->characterSkinId = skinChange->skinInd;
  PlaySfx(static_cast<int>(SoundId::Start));
  if (g->black) g->black->BlackIn("Weapons");
  globals::Vibrate(HapticKind::SoftImpact);
}

// The handler is passed as text and has to match the name registered in Handlers; renaming only
// one of them would lose the grant.
void MenuUI::GrenadeVideoBtn() { menuservices::ShowRewarded(gameObject(), "GrenadeVideoBtnExecute"); }

// Called once the offer is granted, possibly from inside ShowRewarded itself. It adds one grenade
// and redraws, which hides the offer when the stock reaches 2.
void MenuUI::GrenadeVideoBtnExecute() {
  GlobalVars* g = Vars();
  if (!g || !g->gameData) return;
  g->gameData->grenadeCount += 1;
  if (feedbackMenu) feedbackMenu->OpenGrenadePanel();
  FillUI();
}
