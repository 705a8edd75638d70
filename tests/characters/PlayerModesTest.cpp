// The player's hits, deaths, melee and scripted modes against a stand-in session: what each
// tells the level, and what it must not tell it twice.
#include "CharacterFixture.h"
#include "StandInSession.h"
#include "game/player/PlayerController.h"

namespace chartest {
namespace {

// The player here has no rig and never runs `Setup()`, so the tests set the state they depend on
// themselves. The session stands in for the level and records what the player tells it: sounds,
// slow motions and stealth music steps.
class PlayerModes : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    session = std::make_unique<dftest::StandInSession>(*engine);
    player = Make("Player")->AddComponent<PlayerController>();
    session->player = player;
  }
  void TearDown() override {
    session.reset();
    CharacterFixture::TearDown();
  }
  std::unique_ptr<dftest::StandInSession> session;
  PlayerController* player = nullptr;
};

TEST_F(PlayerModes, ASurvivedHitBelowTwentyWarnsWhenTheReactionEndsAndZeroIsDeath) {
  struct Case {
    float health, damage;
    bool dies, warns;
  };
  // The limit is strict and applies to the health left after the hit. 25 - 10 = 15 warns and 19 -
  // 0 = 19 warns, but 20 - 0 = 20 does not. 20 - 20 = 0 is a death, which must not also play the
  // warning.
  for (const Case& c : {Case{100.0f, 30.0f, false, false}, Case{25.0f, 10.0f, false, true},
                        Case{20.0f, 0.0f, false, false}, Case{19.0f, 0.0f, false, true},
                        Case{20.0f, 20.0f, true, false}}) {
    player->_health = c.health;
    // One player serves all the cases, so the flags and the sound log are cleared each time.
    // Otherwise the warning from 25 - 10 would still be in the log when the 20 - 0 case expects
    // none.
    player->_death = player->_getHit = false;
    session->sounds.clear();
    player->GetHit(c.damage, df::Vec3(0.0f), false, false, false, false, 0.0f);
    // At 60 frames a second, 32 frames make about 0.53 s. The warning belongs to the end of the
    // reaction, so checking sooner would miss it.
    Frames(32);  // past the reaction's 0.5 s
    EXPECT_EQ(player->_death, c.dies) << c.health << " - " << c.damage;
    EXPECT_EQ(session->Played(SoundId::LowHealth), c.warns) << c.health << " - " << c.damage;
  }
}

TEST_F(PlayerModes, AKillVolumeSmashesOnceAndADeadPlayerIsNotEatenAfterwards) {
  player->PlayerSmash();
  EXPECT_TRUE(player->_death);
  EXPECT_EQ(session->Count(SoundId::PlayerEaten), 1);
  // The whole list is compared, so this checks both the value and that only one slow motion was
  // asked for.
  EXPECT_EQ(session->slowMotions, std::vector<float>{1.0f});
  // The body slides into a second volume, and a zombie reaches it.
  player->PlayerSmash();
  player->ZombieEating(30.0f);
  EXPECT_EQ(session->Count(SoundId::PlayerEaten), 1) << "one death, one game over";
  EXPECT_EQ(session->slowMotions.size(), 1u);
}

TEST_F(PlayerModes, AZombieEatingThePlayerEndsHimWithTheInfectedSlowMotion) {
  player->ZombieEating(-45.0f);
  EXPECT_TRUE(player->_death);
  EXPECT_EQ(session->Count(SoundId::PlayerEaten), 1);
  // Being eaten asks for 0.2 where a kill volume asks for 1.0, though both deaths play the same
  // sound once.
  EXPECT_EQ(session->slowMotions, std::vector<float>{0.2f});
  // This player was given no collider, so a missing one passes too; one that exists must be
  // switched off.
  EXPECT_FALSE(player->_collider && player->_collider->enabled());
}

TEST_F(PlayerModes, LeavingStealthAdvancesTheStealthMusicExactlyAsEnteringDoes) {
  player->StealthModeEnter();
  EXPECT_TRUE(player->stealthMode);
  EXPECT_EQ(session->stealthMusicSteps, 1);
  player->StealthModeExit();
  EXPECT_FALSE(player->stealthMode);
  // The counter moves forward on leaving as well. It counts changes of mode and does not go back
  // to its earlier value.
  EXPECT_EQ(session->stealthMusicSteps, 2);
}

TEST_F(PlayerModes, AMeleeBlowIsStartedOnceWhileItIsUnderWay) {
  // The target choice asks every frame the enemy stays within reach.
  player->MeleeStart();
  player->MeleeStart();
  player->MeleeStart();
  EXPECT_TRUE(player->_melee);
  EXPECT_EQ(session->Count(SoundId::MeleeSwing), 1);
  // The blow has two separate flags: `MeleeAttack()` sets the lock, and `MeleeEnd()` clears
  // `_melee` but leaves the lock to run out by itself.
  player->MeleeAttack();
  EXPECT_TRUE(player->_meleeLock);
  player->MeleeEnd();
  EXPECT_FALSE(player->_melee);
  // 62 frames are about 1.03 s, just past the lock's one second.
  Frames(62);  // the lock lifts a second later
  EXPECT_FALSE(player->_meleeLock);
  player->MeleeStart();
  EXPECT_EQ(session->Count(SoundId::MeleeSwing), 2);
}

TEST_F(PlayerModes, HitsDuringAMeleeBlowAreDroppedButAGrenadeStillLands) {
  player->_health = 100.0f;
  player->MeleeStart();
  // Both hits carry the same damage and differ only in their flags. This one leaves health at 100;
  // the next, with the fourth argument set, gets through the blow and takes it to 100 - 30 = 70.
  player->GetHit(30.0f, df::Vec3(0.0f), false, false, false, true, 0.0f);
  EXPECT_FLOAT_EQ(player->_health, 100.0f);
  player->GetHit(30.0f, df::Vec3(0.0f), false, true, false, false, 0.0f);
  EXPECT_FLOAT_EQ(player->_health, 70.0f);
}

}  // namespace
}  // namespace chartest
