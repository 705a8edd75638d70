// The player's set-up over its rig, and the stage's player record.
#include "CharacterFixture.h"
#include "engine/anim/AimIK.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSetup.h"
#include "game/player/Shooting.h"

namespace chartest {
namespace {

// `MakePlayer()` builds the object tree that `PlayerController::Setup()` expects and returns
// before running it, so a test can change fields first and then see what the set-up overwrites.
class PlayerRig : public CharacterFixture {
 protected:
  PlayerController* MakePlayer() {
    player = Make("Character");
    rig = Make("PlayerSetup", player);
    // Setup finds these by child index, so the order of creation matters more than the names.
    // Under the rig, Pivot is 0, Converter 1, LookAt 2, EnemyPositionHelper 3, SpineAim 4, ArmAim
    // 5 and FpsZombieDest 6. Helper and Offset are nested below Pivot and take no index of their
    // own. A new child put in between would shift all those after it.
    pivot = Make("Pivot", rig);
    helper = Make("Helper", pivot);
    offset = Make("Offset", helper);
    converter = Make("Converter", rig);
    lookAt = Make("LookAt", rig);
    lookAt->transform().SetLocalPosition(df::Vec3(0.0f, 1.0f, 2.0f));
    sideHelper = Make("EnemyPositionHelper", rig);
    spine = Make("SpineAim", rig)->AddComponent<df::AimIK>();
    arm = Make("ArmAim", rig)->AddComponent<df::AimIK>();
    zombieDest = Make("FpsZombieDest", rig);
    capsule = player->AddComponent<df::CapsuleCollider>();
    body = player->AddComponent<df::Rigidbody>();
    player->AddComponent<Shooting>();
    PlayerController* p = player->AddComponent<PlayerController>();
    p->_playerSetup = rig;
    // The player is moved away from the origin so that local and world positions differ. Without
    // this, a child that lost its world placement on leaving the rig would go unnoticed.
    player->transform().SetPosition(df::Vec3(5.0f, 0.0f, 0.0f));
    return p;
  }
  df::GameObject *player = nullptr, *rig = nullptr, *pivot = nullptr, *helper = nullptr, *offset = nullptr,
                 *converter = nullptr, *lookAt = nullptr, *sideHelper = nullptr, *zombieDest = nullptr;
  df::AimIK *spine = nullptr, *arm = nullptr;
  df::CapsuleCollider* capsule = nullptr;
  df::Rigidbody* body = nullptr;
};

TEST_F(PlayerRig, SetupTakesTheRigByChildIndex) {
  PlayerController* p = MakePlayer();
  // A low starting value proves that the set-up refills health to 100 and does not just keep what
  // it finds.
  p->_health = 3.0f;
  p->Setup();

  EXPECT_EQ(p->_MOVE_DIRECTION_PIVOT.Get(), pivot);
  EXPECT_EQ(p->_MOVE_DIRECTION_HELPER.Get(), helper);
  EXPECT_EQ(p->_MOVE_DIRECTION_HELPER_OFFSET.Get(), offset);
  EXPECT_EQ(p->_INPUT_YZ_CONVERTER.Get(), converter);
  EXPECT_EQ(p->_lookatPoint.Get(), lookAt);
  EXPECT_EQ(p->_enemyPositionHelper.Get(), sideHelper);
  EXPECT_EQ(p->_FPS_ZOMBIE_DEST.Get(), zombieDest);

  // The look-at point and the side helper leave the rig and keep their world placement.
  EXPECT_EQ(lookAt->transform().parent(), nullptr);
  EXPECT_EQ(sideHelper->transform().parent(), nullptr);
  // The player's (5, 0, 0) plus the local (0, 1, 2) gives (5, 1, 2). If the local position were
  // kept on detaching, the point would land at (0, 1, 2).
  EXPECT_NEAR(glm::distance(lookAt->transform().position(), df::Vec3(5.0f, 1.0f, 2.0f)), 0.0f, 1e-5f);
  // Pivot stays behind as a child of the rig; only the two objects above are detached.
  EXPECT_EQ(pivot->transform().parent(), &rig->transform());

  EXPECT_EQ(p->_spineAimIK.Get(), spine);
  EXPECT_EQ(p->_rightArmAimIK.Get(), arm);
  // `_aimIK` is the solver in use and starts out as the spine one, which is why that one is
  // enabled and the arm's is not.
  EXPECT_EQ(p->_aimIK.Get(), spine);
  EXPECT_TRUE(spine->enabled());
  EXPECT_FALSE(arm->enabled()) << "the right-arm solver is only for some first-person rides";
  EXPECT_EQ(p->_collider.Get(), capsule);
  EXPECT_EQ(p->_rigidbody.Get(), body);
  ASSERT_TRUE(p->_shooting);
  EXPECT_EQ(p->_shooting->_playerController.Get(), p);
  EXPECT_EQ(p->_myTransform, &player->transform());

  EXPECT_FLOAT_EQ(p->_health, 100.0f);
  EXPECT_FLOAT_EQ(p->_lookAtWeight, 0.0f);
  // The speech is only scheduled by the set-up; it has not run yet at this point.
  EXPECT_TRUE(p->IsInvoking("StartSpeech"));
  EXPECT_TRUE(p->run);
}

TEST_F(PlayerRig, CrouchingChangesTheCapsuleOnceEachWay) {
  PlayerController* p = MakePlayer();
  p->Setup();
  p->CrouchPlayer();
  p->CrouchPlayer();  // already down: nothing more
  EXPECT_TRUE(p->_crouched);
  EXPECT_FLOAT_EQ(capsule->height, 0.5f);
  EXPECT_EQ(capsule->center, df::Vec3(0.0f, 0.5f, 0.0f));
  p->UnCrouchPlayer();
  p->UnCrouchPlayer();
  EXPECT_FALSE(p->_crouched);
  EXPECT_FLOAT_EQ(capsule->height, 2.0f);
  EXPECT_EQ(capsule->center, df::Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(PlayerRig, StageRecordPointsAtItsOwnObjectWithDefaultRanges) {
  df::GameObject* stage = Make("Stage1");
  PlayerSetup* s = Make("PlayerStart", stage)->AddComponent<PlayerSetup>();
  // Adding the component is enough to fill this in; no set-up call is made on the record.
  EXPECT_EQ(s->playerPosition.Get(), &s->gameObject());
  EXPECT_FALSE(s->dontUsePlayerPosition);
  EXPECT_FLOAT_EQ(s->enemyTargetSeeRange, 15.0f);
  EXPECT_FLOAT_EQ(s->zombieTargetSeeRange, 8.0f);
  EXPECT_FLOAT_EQ(s->overWriteShootRange, 0.0f);
}

}  // namespace
}  // namespace chartest
