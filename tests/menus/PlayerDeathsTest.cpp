// The shipped player character's deaths and cut-scene mode: which death animation a fatal
// hit picks, armour against body hits and head shots, and what a cut scene holds still.
#include "MenuHarness.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerController.h"

namespace dftest {
namespace {

// Puts the level's character into the menu's world without loading a level, so a test can strike
// it directly. The text in more is pasted in after the coin count and therefore has to begin with
// a comma.
struct ShippedPlayer : MenuHarness {
  explicit ShippedPlayer(const std::string& name, const std::string& more = "")
      : MenuHarness(name, "{\"levelInd\":5,\"coinCount\":0" + more + "}") {
    df::GameObject* go = engine->resources.Instantiate("Character");
    player = go ? go->GetComponent<PlayerController>() : nullptr;
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow; hence also the null check before Setup.
    EXPECT_NE(player, nullptr);
    if (player) player->Setup();
  }
  PlayerController* player = nullptr;
};

TEST(PlayerDeaths, AFatalHitPicksItsDeathAnimationByHowItLanded) {
  struct Case {
    const char* what;
    bool crouched, heavy, headShot;
    int lo, hi;  // death index range, inclusive
  };
  // The mixed cases fix the precedence: a heavy hit and a head shot each override crouching. The
  // standing range 1 to 8 overlaps the head-shot range 4 to 7, so the index alone does not tell
  // those two apart.
  for (const Case& c : {Case{"crouched", true, false, false, 0, 0}, Case{"heavy", false, true, false, 9, 9},
                        Case{"heavy while crouched", true, true, false, 9, 9},
                        Case{"head shot", false, false, true, 4, 7}, Case{"head shot while crouched", true, false, true, 4, 7},
                        Case{"standing", false, false, false, 1, 8}}) {
    ShippedPlayer h(std::string("death-") + c.what);
    PlayerController& p = *h.player;
    if (c.crouched) p.CrouchPlayer();
    // A head shot deals just 1 damage here, so the death must come from the flag. The other hits
    // deal 100, the whole of the player's health, with no armour in the save.
    p.GetHit(c.headShot ? 1.0f : 100.0f, df::Vec3(0.0f), c.heavy, false, c.headShot, true, 0.2f);
    ASSERT_TRUE(p._death) << c.what;
    const float index = p._ANIMATOR->GetFloat("DeathInd");
    EXPECT_GE(index, static_cast<float>(c.lo)) << c.what;
    EXPECT_LE(index, static_cast<float>(c.hi)) << c.what;
    EXPECT_TRUE(p._ANIMATOR->GetBool("Death")) << c.what;
    EXPECT_FALSE(p._collider->enabled()) << c.what;
  }
}

TEST(PlayerDeaths, ArmourTakesABodyHitButAHeadShotKillsThroughIt) {
  ShippedPlayer h("armour-headshot", ",\"armorProgress\":1.0");
  PlayerController& p = *h.player;
  // Without armour these 90 points would leave 10 health; the armour takes the hit whole and loses
  // 0.2 of its bar instead.
  p.GetHit(90.0f, df::Vec3(0.0f), false, false, false, true, 0.2f);
  EXPECT_FLOAT_EQ(p._health, 100.0f);
  EXPECT_FALSE(p._death);
  h.Frames(32);
  p.GetHit(1.0f, df::Vec3(0.0f), false, false, true, true, 0.2f);
  EXPECT_TRUE(p._death) << "a head shot kills even through armour";
  // Two hits at 0.2 each: 1.0 - 0.2 - 0.2 = 0.6, with a tolerance for the float subtraction. The
  // fatal hit is charged too.
  EXPECT_NEAR(h.data().armorProgress, 0.6f, 1e-4f) << "each hit still breaks armour";
}

TEST(PlayerDeaths, ACutSceneHoldsThePlayerStillAndGivesEverythingBack) {
  ShippedPlayer h("cut-scene");
  PlayerController& p = *h.player;
  // A movement value other than zero is set first, so that the zero checked after entering proves
  // the cut scene cleared it.
  p._ANIMATOR->SetFloat("X", 0.7f);
  p.CutSceneEnter();
  EXPECT_FALSE(p.run);
  EXPECT_FALSE(p._ANIMATOR->applyRootMotion);
  EXPECT_TRUE(p._rigidbody->isKinematic);
  EXPECT_FLOAT_EQ(p._ANIMATOR->GetFloat("X"), 0.0f);
  EXPECT_FALSE(p._aimIK->enabled());
  p.CutSceneExit();
  EXPECT_TRUE(p.run);
  EXPECT_TRUE(p._ANIMATOR->applyRootMotion);
  EXPECT_FALSE(p._rigidbody->isKinematic);
  EXPECT_TRUE(p._aimIK->enabled());
  EXPECT_TRUE(p._lookAtIkIK->enabled());
}

}  // namespace
}  // namespace dftest
