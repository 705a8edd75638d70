// The player's weapon at level start: made from its template, with the magazines the level
// hands out, and the shooting sounds and locks ready.
#include "CharacterFixture.h"
#include "StandInSession.h"
#include "game/core/GlobalVars.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponPicker.h"
#include "engine/ui/Text.h"
#include "game/hud/GameUIManager.h"

namespace chartest {
namespace {

// Tests here set the level's magazine count first, then build a character with MakeShooter and
// call Setup themselves. Setup joins three sources: the template on disk for the weapon's parts,
// GlobalVars for the chosen weapon's damage and capacity, and the session's level for the starting
// rounds.
class ShootingSetup : public CharacterFixture {
 protected:
  // The session's destructor still talks to the engine, so it has to go before the base fixture
  // takes its own parts down.
  void TearDown() override {
    session.reset();
    CharacterFixture::TearDown();
  }
  void SetUp() override {
    CharacterFixture::SetUp();
    // The template's capacity of 7 differs on purpose from the 30 set in GlobalVars below, so a
    // check for 30 shows which source won. Muzzle lies one level down, under Slide, while Shells
    // is a direct child, so finding both needs a search deeper than the first level.
    WriteTemplate("Weapons/Pistol1", R"({ "name": "Pistol1", "components": [
        { "component": "Weapon", "_weaponType": 0, "_capacity": 7, "_loadedBulletCount": 7, "_fireRate": 0.3 } ],
      "children": [ { "name": "Model" }, { "name": "Slide", "children": [ { "name": "Muzzle" } ] }, { "name": "Shells" } ] })");
    globals = Make("GlobalVars")->AddComponent<GlobalVars>();
    globals->gameData.ptr = std::make_shared<GameDatas>();
    globals->gameConfig.ptr = std::make_shared<GameConfig>();
    globals->selectedWeaponName = "Pistol1";
    globals->selectedWeaponDamage = 12;
    globals->selectedWeaponCapacity = 30;
    session = std::make_unique<dftest::StandInSession>(*engine);
    level = Make("Level")->AddComponent<LevelManager>();
    session->level = level;
  }
  // The path is relative to the templates folder and has no extension: "Weapons/Pistol1" becomes
  // data/templates/Weapons/Pistol1.json under root. The stream is a temporary, so the file is
  // closed and complete when the statement ends.
  void WriteTemplate(const std::string& path, const std::string& json) {
    const auto p = root / "data" / "templates" / (path + ".json");
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << json;
  }
  // Leaves Setup to the caller, because the level's magazine count must be in place by then. Each
  // call overwrites hand, which therefore belongs to the latest shooter.
  Shooting* MakeShooter() {
    df::GameObject* body = Make("Character");
    hand = Make("Hand", body);
    Shooting* s = body->AddComponent<Shooting>();
    s->_weaponHolder = hand;
    s->_playerController = body->AddComponent<PlayerController>();
    return s;
  }

  GlobalVars* globals = nullptr;
  std::unique_ptr<dftest::StandInSession> session;
  LevelManager* level = nullptr;
  df::GameObject* hand = nullptr;
};

TEST_F(ShootingSetup, StartingAmmunitionFollowsTheLevelsMagazineCount) {
  struct Case {
    float magazines;
    int loaded, reserve;
    bool outOfAmmoWarningDue;
  };
  // Rounds are magazines times the capacity of 30, and the magazine is filled before the reserve.
  // 2.5 gives 75 rounds, 30 loaded and 45 in reserve; 0.5 gives 15, all loaded. The warning is due
  // in the case with no rounds at all.
  const Case cases[] = {{0.5f, 15, 0, false}, {2.5f, 30, 45, false}, {1.0f, 30, 0, false}, {0.0f, 0, 0, true}};
  for (const Case& c : cases) {
    level->playerStartMagazineCount = c.magazines;
    Shooting* s = MakeShooter();
    s->Setup();
    ASSERT_TRUE(s->_currentWeapon) << "the weapon template was not made";
    const Weapon& w = *s->_currentWeapon;
    EXPECT_EQ(w._damage, 12);
    EXPECT_EQ(w._capacity, 30);
    EXPECT_EQ(w._loadedBulletCount, c.loaded) << c.magazines << " magazines";
    EXPECT_EQ(w._totalBulletCount, c.reserve) << c.magazines << " magazines";
    EXPECT_EQ(s->firsOutOffAmmoWarning, c.outOfAmmoWarningDue);
  }
}

TEST_F(ShootingSetup, PickingUpALoadedWeaponClearsTheWarningAndShowsItsRounds) {
  GameUIManager* hud = Make("HUD")->AddComponent<GameUIManager>();
  hud->outOffAmmoWarning = Make("Warning");
  hud->bulletLoadedCount = Make("Loaded")->AddComponent<df::Text>();
  hud->bulletTotalCount = Make("Total")->AddComponent<df::Text>();
  hud->bulletColors = {df::Color{1, 1, 1, 1}, df::Color{1, 0, 0, 1}, df::Color{0, 0.5f, 1, 1}};
  session->hud = hud;
  for (bool primary : {false, true}) {
    level->playerStartMagazineCount = 0.0f;  // empty-handed
    Shooting* s = MakeShooter();
    s->Setup();
    // Raised by hand, so that finding it hidden later is the work of PickWeapon.
    hud->ShowOutOfAmmo(true);
    WeaponPicker* picker = Make("Picker")->AddComponent<WeaponPicker>();
    picker->makePrimaryWeapon = primary;
    PickedWpType type;
    type.weaponObj = df::Engine::Current().resources.Instantiate("Weapons/Pistol1");
    // Two magazines of 10 make 20 rounds: 10 loaded and 10 in reserve, the two texts checked
    // below. The picker's numbers replace the template's 7.
    type.capacity = 10;
    type.magazineCount = 2.0f;
    picker->weaponTypes.push_back(type);
    s->PickWeapon(picker);
    EXPECT_FALSE(hud->OutOfAmmoShown()) << (primary ? "primary" : "picked");
    EXPECT_EQ(hud->bulletLoadedCount->text, "10");
    EXPECT_EQ(hud->bulletTotalCount->text, "10");
    // The three colours all differ, so a wrong index fails: 0 is expected for a primary weapon and
    // 2 for one just picked up.
    EXPECT_EQ(hud->bulletLoadedCount->color, hud->bulletColors[primary ? 0 : 2]) << "a picked-up weapon shows in its colour";
  }
}

TEST_F(ShootingSetup, TheWeaponSitsInTheHandWithItsEffectAnchors) {
  level->playerStartMagazineCount = 1.0f;
  Shooting* s = MakeShooter();
  s->Setup();
  ASSERT_TRUE(s->_currentWeapon);
  df::Transform& weapon = s->_currentWeapon->transform();
  EXPECT_EQ(weapon.parent(), &hand->transform());
  // Zero in local space puts the weapon at the hand's own origin, wherever the hand is in the
  // world.
  EXPECT_EQ(weapon.localPosition(), df::Vec3(0.0f));
  ASSERT_TRUE(s->_currentWeapon->_muzzleParticlePosition);
  EXPECT_EQ(s->_currentWeapon->_muzzleParticlePosition->name, "Muzzle");
  ASSERT_TRUE(s->_currentWeapon->_bulletParticlePosition);
  EXPECT_EQ(s->_currentWeapon->_bulletParticlePosition->name, "Shells");
  EXPECT_TRUE(s->_shootAudio);
  EXPECT_TRUE(s->_reloadAudio);
  EXPECT_TRUE(s->_shellAudio);
  EXPECT_FALSE(s->_animShootLock);
  EXPECT_FALSE(s->_shootStarted);
}

TEST_F(ShootingSetup, ReloadTakesOnlyWhatTheMagazineLacks) {
  level->playerStartMagazineCount = 1.2f;  // 30 loaded, 6 in reserve
  Shooting* s = MakeShooter();
  s->Setup();
  Weapon& w = *s->_currentWeapon;
  ASSERT_EQ(w._totalBulletCount, 6);
  // Ten rounds are now missing but the reserve holds 6, so the reload can add just those 6: 20
  // becomes 26 and the reserve drops to 0.
  w._loadedBulletCount = 20;
  s->RefreshBullets();
  EXPECT_TRUE(s->_reloading);
  EXPECT_TRUE(s->_animShootLock);
  // A reload has two halves. RefreshBullets starts it and takes the lock; ReloadDone, called by
  // hand here, moves the rounds and swaps that lock for the fire-rate one.
  s->ReloadDone();
  EXPECT_EQ(w._loadedBulletCount, 26);
  EXPECT_EQ(w._totalBulletCount, 0);
  EXPECT_FALSE(s->_reloading);
  EXPECT_FALSE(s->_animShootLock);
  EXPECT_TRUE(s->_fireRateShootLock) << "the fire-rate pause follows the reload";
  // The magazine still lacks 4 rounds, but with an empty reserve no reload may start, or the lock
  // would be taken for nothing.
  s->RefreshBullets();
  EXPECT_FALSE(s->_reloading) << "nothing left in reserve";
}

}  // namespace
}  // namespace chartest
