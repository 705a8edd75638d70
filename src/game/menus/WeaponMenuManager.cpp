/*
 * Runs the choice of a weapon from the level's weapon set to the start of the level. Start finds
 * the set and then takes one of three ways: it stays put when the set is empty, opens the level
 * directly for a single weapon or a command line launch, or fills the cards and waits. A pressed
 * card goes through WeaponSelectBtn, which settles the price, and SelectWeapon, which stores the
 * choice and has WeaponMenuUI begin the change of scene. The other methods rely on globalVars and
 * index, which Start sets.
 */
#include "game/menus/WeaponMenuManager.h"

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/core/Black.h"
#include "game/core/GlobalAccess.h"
#include "game/core/GlobalVars.h"
#include "game/core/LevelLaunch.h"
#include "game/core/QualitySettings.h"
#include "game/core/SceneryTextures.h"
#include "game/core/WeaponChoice.h"
#include "game/menus/CoinUI.h"
#include "game/menus/MenuServices.h"
#include "game/menus/WeaponMenuUI.h"
#include "game/menus/WeaponMenuWeaponUI.h"

DF_COMPONENT_IMPL(WeaponMenuManager)

int WeaponMenuManager::PriceAt(const GlobalVars& g, int position) {
  if (!g.gameConfig || position < 0) return 0;
  const auto& prices = g.gameConfig->dynamicConfig.weaponMenuWeaponPrices;
  if (position >= static_cast<int>(prices.size())) return 0;
  return prices[static_cast<size_t>(position)];
}

// Gives 0 while index is still -1 or the configuration is missing, which makes WeaponSelectBtn
// refuse every card.
int WeaponMenuManager::SetSize() const {
  const GlobalVars* g = globalVars.Get();
  if (!g || !g->gameConfig || index < 0) return 0;
  return static_cast<int>(g->gameConfig->weaponsMenuWeapons[static_cast<size_t>(index)].playerWeaponTpyes.size());
}

// A position beyond the saved list counts as not bought, so its price decides.
bool WeaponMenuManager::Unlocked(int position) const {
  const GlobalVars* g = globalVars.Get();
  if (!g || !g->gameData || position < 0) return false;
  const auto& unlocked = g->gameData->unlockedWeapons;
  return position < static_cast<int>(unlocked.size()) && unlocked[static_cast<size_t>(position)];
}

// The counter is reached through the persistent weapons interface held by the globals; null when
// any link of that chain is absent.
CoinUI* WeaponMenuManager::Coins() const {
  const GlobalVars* g = globalVars.Get();
  if (!g || !g->weaponMenuUI) return nullptr;
  const WeaponMenuUI* ui = g->weaponMenuUI->GetComponent<WeaponMenuUI>();
  return ui ? ui->coinUI.Get() : nullptr;
}

void WeaponMenuManager::Start() {
  df::Engine& e = df::Engine::Current();
  e.resources.UnloadUnusedAssets();
  globalVars = globals::Vars();
  GlobalVars* g = globalVars.Get();
  if (!g || !g->gameConfig || !g->gameData) return;
  g->ShowInterface(SceneNames::Weapons);
  SetSceneryTextures(*g->gameConfig, 0);
  index = WeaponSetIndexFor(*g);
  const int count = SetSize();
  if (count == 0) {
    // A level order or weapon set the configuration lacks: stay here with the way back.
    df::LogWarn("level " + std::to_string(g->currentLevelInd) + " has no weapon set; nothing to choose");
    if (g->black) g->black->BlackOut();
    return;
  }
  LevelLaunch* launch = e.GetService<LevelLaunch>();
  const bool launched = launch && launch->takeDefaultWeapon;
  // The request is used up here, so a later visit to this scene shows the cards again.
  if (launch) launch->takeDefaultWeapon = false;
  if (count == 1 || launched) {
    // A launch from the command line takes the first card that costs nothing, as a player
    // without coins would.
    int pick = 0;
    // The loop runs only for a command line launch. For a single weapon, or when no card is free,
    // pick stays 0 and the first weapon is taken.
    for (int i = 0; i < count && launched; ++i) {
      if (Unlocked(i) || PriceAt(*g, i) < 1) {
        pick = i;
        break;
      }
    }
    SetSelectedWeapon(pick);
    if (g->black) g->black->OpenScene("Level");
    return;
  }
  if (g->black) g->black->BlackOut();
  if (count > static_cast<int>(weaponMenuWeaponUIs.size())) {
    df::LogWarn("weapon set " + std::to_string(index + 1) + " offers " + std::to_string(count) +
                " weapons; the weapons menu shows the first " + std::to_string(weaponMenuWeaponUIs.size()));
  }
  if (g->qualitySettings) g->qualitySettings->SetQuality(SceneNames::Weapons);
  // Weapons bought for one level stay bought only while that level is replayed.
  if (g->currentLevelInd != g->gameData->lastPlayedLevelInd) g->ResetUnlockedWeapons();
  // Filling comes after the reset above because FillCard asks Unlocked whether to write "Free".
  // Spare cards are hidden: with 2 weapons and 4 cards, cards 0 and 1 are filled and 2 and 3 are
  // switched off.
  for (int i = 0; i < static_cast<int>(weaponMenuWeaponUIs.size()); ++i) {
    WeaponMenuWeaponUI* card = weaponMenuWeaponUIs[static_cast<size_t>(i)].Get();
    if (!card) continue;
    card->gameObject().SetActive(i < count);
    if (i < count) FillCard(*card, i);
  }
  if (GiveMeTheMusic* music = e.world.FindObjectOfType<GiveMeTheMusic>()) music->PlayMusic(0);
}

// Uses the globals and the configuration without testing them, so it may only be called after
// Start has checked both, and with a position below SetSize.
void WeaponMenuManager::FillCard(WeaponMenuWeaponUI& card, int position) {
  const GlobalVars& g = *globalVars;
  const WpType& w = g.gameConfig->weaponsMenuWeapons[static_cast<size_t>(index)].playerWeaponTpyes[static_cast<size_t>(position)];
  const std::string name = WeaponName(w.weapon);
  if (card.weaponsHolder) {
    df::Transform& holder = card.weaponsHolder->transform();
    // All models go off before the matching one comes on, so no model from an earlier state stays
    // visible. If no child bears the weapon's name, the holder shows nothing.
    for (int i = 0; i < holder.childCount(); ++i) holder.GetChild(i)->gameObject().SetActive(false);
    for (int i = 0; i < holder.childCount(); ++i) {
      df::GameObject& model = holder.GetChild(i)->gameObject();
      if (model.name == name) model.SetActive(true);
    }
  }
  if (card.damageText) {
    card.damageText->text = "Damage   " + std::to_string(w.damage);
    // Melee weapons have no damage or capacity line; the text is still written but its object is
    // hidden.
    card.damageText->gameObject().SetActive(!w.melee);
  }
  if (card.capacityText) {
    card.capacityText->text = "Capacity   " + std::to_string(w.capacity);
    card.capacityText->gameObject().SetActive(!w.melee);
  }
  if (card.priceText) {
    const int price = PriceAt(g, position);
    // A weapon already bought reads "Free" too, since choosing it again skips the coin check.
    card.priceText->text = price < 1 || Unlocked(position) ? "Free" : std::to_string(price);
  }
}

void WeaponMenuManager::WeaponSelectBtn(int ind) {
  if (ind < 0 || ind >= SetSize()) return;
  if (!Unlocked(ind)) {
    // The globals can be dereferenced here because SetSize gives 0 without them, and then no index
    // passes the test above.
    const int price = PriceAt(*globalVars, ind);
    // A free card passes without touching the balance.
    if (price >= 1) {
      CoinUI* coins = Coins();
      // Without a counter, or when it refuses, the method ends before SelectWeapon: no weapon is
      // stored and the menu stays open.
      if (!coins || !coins->CheckWeHaveEnoughCoin(price)) return;
    }
  }
  SelectWeapon(ind);
}

// The slot is stored first, because LetsGo starts the change to the level that is to be played
// with it. Price and range are not tested here; WeaponSelectBtn has done that.
void WeaponMenuManager::SelectWeapon(int ind) {
  SetSelectedWeapon(ind);
  if (MakeNoise* noise = df::TheWorld().FindObjectOfType<MakeNoise>()) {
    noise->PlaySFX(SoundId::Start, 1.0f);
    noise->PlaySFX(SoundId::WeaponSelected, 1.0f);
  }
  GlobalVars* g = globalVars.Get();
  if (g && g->weaponMenuUI) {
    if (WeaponMenuUI* ui = g->weaponMenuUI->GetComponent<WeaponMenuUI>()) ui->LetsGo();
  }
  // The event carries the position in the set, counted from 0, so the first card logs "wp_0".
  menuservices::LogEvent("wp_" + std::to_string(ind));
}

// Stores the choice and nothing more, without sound or change of scene, which lets Start use it
// for the direct way into the level.
void WeaponMenuManager::SetSelectedWeapon(int ind) {
  if (GlobalVars* g = globalVars.Get()) ChooseWeaponSlot(*g, ind);
}
