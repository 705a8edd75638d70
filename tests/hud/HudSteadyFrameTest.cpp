// Steady play allocates nothing per frame in the HUD and its markers: the counters rewrite
// the same short texts, markers move and scale, pooled markers are reused. (How the toolkit
// lays out and draws them is held to the same rule by the interface's own steady-frame test.)
#include <gtest/gtest.h>

#include "HeapCounter.h"

#include "LevelRun.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/AmmoOffScreenIndicator.h"
#include "game/hud/UnlemIndicator.h"
#include "game/hud/ZombieOffScreenIndicator.h"
#include "game/zombies/ZombieController.h"

namespace hudtest {
namespace {

TEST(HudSteadyFrame, CountersAndMarkersAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  LevelRun run("steady", 1, 2);
  std::vector<ZombieController*> zombies;
  run.h.engine->world.FindObjectsOfType<ZombieController>(zombies, true);
  ASSERT_FALSE(zombies.empty());
  ZombieController* z = zombies[0];
  df::GameObject& root = LevelSession::CharacterRoot(*z, run.gpm);
  for (df::Transform* t = &root.transform(); t; t = t->parent()) t->gameObject().SetActive(true);
  run.h.Frames(2);
  z->SetEnabled(false);  // its marker reads what the test sets
  ZombieOffScreenIndicator* zombieMarker = z->GetComponent<ZombieOffScreenIndicator>();
  ASSERT_TRUE(zombieMarker && zombieMarker->indicator);
  // Chasing from behind the camera, so its marker is up and moving.
  df::Camera* cam = df::Camera::main();
  ASSERT_NE(cam, nullptr);
  root.transform().SetPosition(cam->transform().position() - cam->transform().forward() * 10.0f +
                               cam->transform().right() * -6.0f);
  AmmoOffScreenIndicator* ammoMarker = run.gpm->Ammo()->GetComponentInChildren<AmmoOffScreenIndicator>(true);
  run.gpm->Ammo()->SetActive(true);
  run.gpm->Ammo()->transform().SetPosition(cam->transform().position() - cam->transform().forward() * 8.0f);
  ASSERT_NE(ammoMarker, nullptr);
  UnlemIndicator* alert = run.hud->unlemIndicator.Get();
  ASSERT_NE(alert, nullptr);
  run.hud->ShowUnlem(1, &run.player->transform());
  Weapon& weapon = run.CurrentWeapon();

  auto frame = [&](int i) {
    z->_zombieState = ZombieState::Following;
    z->_targetDistance = 6.0f + 0.1f * static_cast<float>(i % 10);
    zombieMarker->Update();
    ammoMarker->Update();
    alert->Update();
    run.hud->UpdateBulletCount(&weapon, false);
    run.hud->UpdateCoinCountText();
    run.hud->UpdatePlayerStats();
    run.hud->SetGrenadeButton();
    run.hud->SetBloodEffect(60.0f);
    run.hud->SetPlayerHealth(60.0f);
    run.hud->Update();
  };
  for (int i = 0; i < 5; ++i) frame(i);
  ASSERT_TRUE(zombieMarker->indicator->gameObject().activeSelf());
  const long before = static_cast<long>(dfheap::Allocations());
  for (int i = 0; i < 120; ++i) frame(i);
  EXPECT_EQ(static_cast<long>(dfheap::Allocations()) - before, 0);
}

}  // namespace
}  // namespace hudtest
