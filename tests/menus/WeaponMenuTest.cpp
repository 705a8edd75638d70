// The shipped weapons menu, driven by taps: paying for cards, free cards, unlocks that last
// only while a level is replayed, and a single weapon going straight to the level.
#include <algorithm>

#include "MenuHarness.h"
#include "game/core/GameConfig.h"
#include "game/core/GameDatas.h"
#include "engine/render/Camera.h"
#include "game/menus/SkinChange.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"

namespace dftest {
namespace {

// The text in more comes straight after the coin count, so it has to begin with a comma or be
// empty.
std::string Save(int levelInd, int coins, const std::string& more = "") {
  return "{\"levelInd\":" + std::to_string(levelInd) + ",\"coinCount\":" + std::to_string(coins) + more + "}";
}

// Looks the manager up anew on each call and uses it unchecked, so the weapons scene must be
// loaded first. A reference kept from here should not be used after the scene changes.
WeaponMenuWeaponUI& Card(GameHarness& h, int i) {
  return *h.engine->world.FindObjectOfType<WeaponMenuManager>()->weaponMenuWeaponUIs[static_cast<size_t>(i)];
}
std::string Price(GameHarness& h, int i) { return Card(h, i).priceText->text; }
// The holder keeps its models as children and shows one by its active flag. Returning all active
// names makes a comparison with a single name fail if a second model is left on.
std::vector<std::string> ShownModels(GameHarness& h, int i) {
  std::vector<std::string> shown;
  df::Transform& holder = Card(h, i).weaponsHolder->transform();
  for (int c = 0; c < holder.childCount(); ++c)
    if (holder.GetChild(c)->gameObject().activeSelf()) shown.push_back(holder.GetChild(c)->gameObject().name);
  return shown;
}
// The entry must match as a whole, not just in part.
bool Logged(GameHarness& h, const std::string& e) {
  const auto& events = h.runtime->analytics.events;
  return std::find(events.begin(), events.end(), e) != events.end();
}

TEST(WeaponMenu, FromTheMenuALockedCardWaitsForCoinsThenStartsTheLevelWithIt) {
  MenuHarness h("wp-pay", Save(5, 200));
  h.Tap("Play");
  ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
  h.WaitForFader();
  // Day 5 plays the first template: its three weapons, priced by card position.
  EXPECT_EQ(ShownModels(h, 0), std::vector<std::string>{"Pistol1"});
  EXPECT_EQ(ShownModels(h, 1), std::vector<std::string>{"Uzi1"});
  EXPECT_EQ(ShownModels(h, 2), std::vector<std::string>{"Shotgun1"});
  EXPECT_EQ(Card(h, 1).damageText->text, "Damage   14");
  EXPECT_EQ(Card(h, 1).capacityText->text, "Capacity   30");
  EXPECT_EQ(Price(h, 0), "Free");
  EXPECT_EQ(Price(h, 1), "150");
  EXPECT_EQ(Price(h, 2), "300");

  h.TapWeaponCard(2, 30);  // 300 with 200 in hand
  // After 30 frames the scene is unchanged, so the refused tap started no delayed change either.
  EXPECT_EQ(h.engine->world.activeScene().name, "Weapons");
  EXPECT_EQ(h.data().coinCount, 200);
  EXPECT_FALSE(h.data().unlockedWeapons[2]);
  EXPECT_EQ(Price(h, 2), "300");
  // The event carries the card's position counted from 0, and a refused purchase logs none.
  EXPECT_FALSE(Logged(h, "wp_2"));

  h.TapWeaponCard(1);
  // 200 - 150 = 50, taken as soon as the card is tapped, before the level loads.
  EXPECT_EQ(h.data().coinCount, 50);
  EXPECT_TRUE(h.data().unlockedWeapons[1]);
  EXPECT_TRUE(Logged(h, "wp_1"));
  ASSERT_TRUE(h.RunUntilScene("Level", 600));
  // The choice crosses to the level through GlobalVars. Damage and capacity must equal the numbers
  // printed on the card, and the weapon in the player's hand starts with that capacity.
  EXPECT_EQ(h.g->selectedWeaponInd, 1);
  EXPECT_EQ(h.g->selectedWeaponName, "Uzi1");
  EXPECT_EQ(h.g->selectedWeaponDamage, 14);
  EXPECT_EQ(h.g->selectedWeaponCapacity, 30);
  h.Frames(5);
  PlayerController* player = h.engine->world.FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  Shooting* shooting = player->GetComponent<Shooting>();
  ASSERT_TRUE(shooting && shooting->_currentWeapon);
  EXPECT_EQ(shooting->_currentWeapon->gameObject().name, "Uzi1");
  EXPECT_EQ(shooting->_currentWeapon->_capacity, 30);
  // The level's player is dressed by the same component as the menu's character, which it
  // leaves alone: the hidden menu is not found from the level.
  SkinChange* skin = player->GetComponent<SkinChange>();
  ASSERT_NE(skin, nullptr);
  EXPECT_FALSE(skin->menuUi);
  EXPECT_TRUE(skin->CharacterSkins[0].skin->activeSelf());
}

TEST(WeaponMenu, TheBackButtonReturnsToTheMenu) {
  MenuHarness h("wp-back", Save(5, 0));
  h.Tap("Play");
  ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
  h.WaitForFader();
  // Set by hand so the check at the end means something: going back has to clear the flag, which
  // might otherwise have been false all along.
  h.g->restartLevel = true;
  df::Transform* back = h.g->weaponMenuUI->transform().Find("Back");
  ASSERT_NE(back, nullptr);
  h.TapObject(back->gameObject());
  ASSERT_TRUE(h.RunUntilScene("Menu", 120));
  EXPECT_FALSE(h.g->restartLevel);
}

TEST(WeaponMenu, TheKeyboardTakesTheFirstCardAndEscapeGoesBack) {
  {
    MenuHarness h("wp-keys", Save(2, 0));
    // No Play tap is needed, since at day 2 the menu moves on to the weapons scene by itself.
    ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
    h.WaitForFader();
    h.Key(df::Key::DownArrow);  // the first key shows the focus, on the first card
    // The save has no coins, which is enough because the first card is free.
    h.Key(df::Key::Return);
    ASSERT_TRUE(h.RunUntilScene("Level", 600));
    EXPECT_EQ(h.g->selectedWeaponInd, 0);
  }
  // A new harness, because the first one has already gone on to the level; the block above ends it
  // before this one starts.
  MenuHarness h("wp-escape", Save(2, 0));
  ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
  h.WaitForFader();
  h.Key(df::Key::Escape);
  EXPECT_TRUE(h.RunUntilScene("Menu", 120));
}

// Both cases store cards 1 and 2 as unlocked and differ only in the level last played. Returning
// to day 2 after day 2 keeps them free, while coming from day 1 brings back the prices 150 and
// 300.
TEST(WeaponMenu, PaidCardsStayFreeOnlyWhileTheSameLevelIsReplayed) {
  struct Case {
    int lastPlayed;
    std::vector<std::string> prices;
    std::vector<bool> unlocked;
  };
  // Day 2 forwards from the menu to the weapons scene; its set ends in a sword.
  for (const Case& c : {Case{2, {"Free", "Free", "Free"}, {false, true, true}},
                        Case{1, {"Free", "150", "300"}, {false, false, false}}}) {
    MenuHarness h("wp-replay" + std::to_string(c.lastPlayed),
                  Save(2, 0, ",\"lastPlayedLevelInd\":" + std::to_string(c.lastPlayed) +
                                 ",\"unlockedWeapons\":[false,true,true]"));
    ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
    h.Frames(2);
    // The first card reads Free in both cases although its stored flag is false: its own price
    // makes it free, not an unlock.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Price(h, i), c.prices[static_cast<size_t>(i)]) << c.lastPlayed;
    // The stored list itself is cleared for a new level, not just the labels on the cards.
    EXPECT_EQ(h.data().unlockedWeapons, c.unlocked);
    // A melee card shows neither damage nor capacity.
    EXPECT_EQ(ShownModels(h, 2), std::vector<std::string>{"Katana"});
    EXPECT_FALSE(Card(h, 2).damageText->gameObject().activeSelf());
    EXPECT_FALSE(Card(h, 2).capacityText->gameObject().activeSelf());
    // A gun's card in the same set keeps its label, so the hiding applies to the melee card alone.
    EXPECT_TRUE(Card(h, 1).damageText->gameObject().activeSelf());
  }
}

TEST(WeaponMenu, EachModelTurnsInsideItsCardOnWideAndUprightScreens) {
  for (glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{720, 1280}}) {
    MenuHarness h("wp-frame" + std::to_string(screen.x), Save(2, 0), screen);
    ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
    h.Frames(3);
    df::Camera* camera = df::Camera::main();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 3; ++i) {
      // The holder's position stands for the model, so this checks where the model is centred and
      // not how far it reaches.
      const df::Vec3 model = Card(h, i).weaponsHolder->transform().position();
      const df::Vec3 p = camera->WorldToScreenPoint(model);
      const df::UiRect r = Card(h, i).gameObject().GetComponent<df::RectTransform>()->ScreenRect();
      // A point behind the camera can also project into the card's rectangle, so the depth is
      // checked as well.
      EXPECT_GT(p.z, 0.0f);
      EXPECT_TRUE(r.Contains(glm::vec2(p.x, p.y)))
          << "card " << i << " on " << screen.x << "x" << screen.y << " at " << p.x << "," << p.y;
      EXPECT_GT(model.y, 0.1f);  // above the street
    }
  }
}

// The first run forwards to the weapons scene at day 1; the configuration is changed before.
struct FirstRun : GameHarness {
  // MenuHarness would run on to the menu and wait for its fader, too late for changing the
  // configuration. Here only two frames pass after the splash is loaded, and the test edits config
  // before running on.
  explicit FirstRun(const std::string& name) : GameHarness(name) {
    engine->scenes.LoadScene("Splash");
    Frames(2);
    config = engine->resources.LoadAsset<GameConfig>("Config/GameConfig");
  }
  // The same object the game reads, so an edit through this pointer changes what the scenes load
  // later.
  std::shared_ptr<GameConfig> config;
};

TEST(WeaponMenu, APriceBelowOneIsFreeAndStillUnlocks) {
  FirstRun h("wp-free");
  // Position 0 costs 0, position 1 costs -5, and position 2 lies past the end of the list, which
  // PriceAt answers with 0.
  h.config->dynamicConfig.weaponMenuWeaponPrices = {0, -5};  // the third position has no price: free
  ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
  h.WaitForFader();
  GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
  // Starting from zero makes a wrong charge visible in either direction: paying a price of -5
  // would leave 5 coins.
  g->gameData->coinCount = 0;
  EXPECT_EQ(Price(h, 1), "Free");
  EXPECT_EQ(Price(h, 2), "Free");
  // PriceAt hands back the configured number as it is, negative included, so treating prices below
  // one as free is left to its callers.
  EXPECT_EQ(WeaponMenuManager::PriceAt(*g, 1), -5);
  EXPECT_EQ(WeaponMenuManager::PriceAt(*g, 2), 0);
  h.TapWeaponCard(1);
  EXPECT_EQ(g->gameData->coinCount, 0);
  // A free card is recorded as unlocked just like a paid one.
  EXPECT_TRUE(g->gameData->unlockedWeapons[1]);
  ASSERT_TRUE(h.RunUntilScene("Level", 600));
  EXPECT_EQ(g->selectedWeaponName, "Uzi1");
}

TEST(WeaponMenu, ALevelOfferingOneWeaponOpensWithoutTheMenu) {
  FirstRun h("wp-single");
  // Cuts the first set down to its first weapon, the pistol.
  h.config->weaponsMenuWeapons[0].playerWeaponTpyes.resize(1);
  // The weapons scene is still entered, and it then moves on to the level by itself.
  ASSERT_TRUE(h.RunUntilScene("Weapons", 120));
  ASSERT_TRUE(h.RunUntilScene("Level", 120));  // no tap
  GlobalVars* g = h.engine->world.FindObjectOfType<GlobalVars>(true);
  EXPECT_EQ(g->selectedWeaponName, "Pistol1");
  // The only weapon is unlocked and selected although no card was tapped.
  EXPECT_TRUE(g->gameData->unlockedWeapons[0]);
  // rfind with position 0 looks only at the start of the string and returns 0 when the event
  // begins with the prefix, so no card event may have been logged.
  for (const auto& e : h.runtime->analytics.events) EXPECT_NE(e.rfind("wp_", 0), 0u) << e;
}

}  // namespace
}  // namespace dftest
