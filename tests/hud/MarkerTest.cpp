// Markers over the shipped levels: a zombie chasing from behind the camera is marked at the
// screen edge until it comes into view or dies; head shots show the banner and paying kills
// a coin burst.
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAnimator.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/CoinHit.h"
#include "game/hud/UnlemIndicator.h"
#include "game/hud/ZombieOffScreenIndicator.h"
#include "game/zombies/ZombieController.h"

namespace hudtest {
namespace {

// The first zombie of the level, shown and started, standing `offset` from the camera in the
// camera's own axes (x right, z forward).
ZombieController* ShowZombie(LevelRun& run) {
  std::vector<ZombieController*> zombies;
  run.h.engine->world.FindObjectsOfType<ZombieController>(zombies, true);
  for (ZombieController* z : zombies) {
    df::GameObject& root = LevelSession::CharacterRoot(*z, run.gpm);
    for (df::Transform* t = &root.transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    run.h.Frames(2);
    if (z->isActiveAndEnabled()) return z;
  }
  return nullptr;
}

void Place(LevelRun& run, ZombieController& z, df::Vec3 offset) {
  df::Camera* cam = df::Camera::main();
  const df::Transform& c = cam->transform();
  df::Vec3 fwd = c.forward();
  fwd.y = 0.0f;
  fwd = glm::normalize(fwd);
  // x of `offset` is to the right as seen on the screen.
  df::Vec3 right = c.right();
  right.y = 0.0f;
  right = glm::normalize(right);
  if (cam->WorldToScreenPoint(c.position() + fwd * 10.0f + right).x < 0.5f * static_cast<float>(cam->pixelWidth())) {
    right = -right;
  }
  df::Vec3 p = c.position() + right * offset.x + fwd * offset.z;
  p.y = run.player->transform().position().y;
  z.transform().SetPosition(p);
}

TEST(Markers, AZombieBehindTheCameraIsMarkedAtTheEdgeUntilSeenOrDead) {
  LevelRun run("zombiemarker", 1, 2);
  ZombieController* z = ShowZombie(run);
  ASSERT_NE(z, nullptr) << "the level has a zombie";
  ZombieOffScreenIndicator* ind = z->GetComponent<ZombieOffScreenIndicator>();
  ASSERT_TRUE(ind && ind->indicator) << "the zombie took a marker from the pool";
  df::GameObject& marker = ind->indicator->gameObject();
  EXPECT_TRUE(marker.CompareTag("CU"));
  df::Camera* cam = df::Camera::main();
  ASSERT_NE(cam, nullptr);

  // The zombie's own mind is held still so the test sets what it is doing; its marker runs.
  z->SetEnabled(false);
  // One frame per place: the camera turns toward a zombie that comes for the player.
  auto chase = [&](df::Vec3 offset) {
    z->_zombieState = ZombieState::Following;
    z->_targetDistance = 6.0f;
    Place(run, *z, offset);
    run.h.Frames(1);
  };
  // Behind and to the left, chasing: marked, clamped to the left edge.
  chase(df::Vec3(-8.0f, 0.0f, -10.0f));
  ASSERT_TRUE(marker.activeSelf());
  const df::Vec2 s = ind->indicator->ScreenPosition();
  const df::Vec2 lo = run.hud->zombieIndicatorDownLeftLimit->ScreenPosition();
  EXPECT_NEAR(s.x, lo.x, 1.0f) << "at the left edge";
  EXPECT_GT(s.y, 0.0f);
  EXPECT_LT(s.y, static_cast<float>(cam->pixelHeight()));
  EXPECT_NEAR(ind->indicator->transform().localScale().x, (ind->distance - 6.0f) / ind->distance, 1e-4f);

  // Not chasing: no marker, wherever it is.
  z->_zombieState = ZombieState::idle;
  run.h.Frames(1);
  EXPECT_FALSE(marker.activeSelf());

  // In view ahead of the camera: gone (checked before the camera turns to it).
  Place(run, *z, df::Vec3(0.0f, 0.0f, 12.0f));
  z->_zombieState = ZombieState::Following;
  ind->Update();
  EXPECT_FALSE(marker.activeSelf());

  // Dead: the marker goes back to the pool.
  chase(df::Vec3(-8.0f, 0.0f, -10.0f));
  EXPECT_TRUE(marker.activeSelf());
  z->SetEnabled(true);
  z->_agent->SetEnabled(true);
  z->GetHit(true, 0.0f, 10000.0f, false, false, false, TargetBodyPart::none);
  run.h.Frames(2);
  EXPECT_FALSE(marker.activeSelf());
  EXPECT_TRUE(marker.CompareTag("CE"));
}

TEST(Markers, HeadShotsShowTheBannerAndPayingKillsBurstCoins) {
  LevelRun run("headshot", 1, 2);
  ZombieController* z = ShowZombie(run);
  ASSERT_NE(z, nullptr);
  ASSERT_TRUE(run.hud->headShotInfo);
  EXPECT_FALSE(run.hud->headShotInfo->activeSelf());
  const auto& bursts = run.gpm->CoinHitParticles();
  ASSERT_EQ(bursts.size(), 10u);
  for (const auto& b : bursts) EXPECT_FALSE(b->activeSelf());

  const df::Vec3 at = z->transform().position();
  z->GetHit(true, 0.0f, 1.0f, false, false, true, TargetBodyPart::Head);
  EXPECT_TRUE(run.hud->headShotInfo->activeSelf());
  EXPECT_TRUE(run.hud->headShotTypes[0]->activeSelf()) << "the zombie variant";
  EXPECT_FALSE(run.hud->headShotTypes[1]->activeSelf());
  ASSERT_TRUE(bursts[0]->activeSelf());
  EXPECT_NEAR(glm::distance(bursts[0]->transform().position(), at + df::Vec3(0, 1, 0)), 0.0f, 1e-3f);
  // The banner plays out and goes.
  run.Seconds(2.0f);
  EXPECT_FALSE(run.hud->headShotInfo->activeSelf());

  // Ten more bursts go round the pool: the eleventh restarts the oldest where it lands.
  CoinHit* coins = z->GetComponent<CoinHit>();
  ASSERT_NE(coins, nullptr);
  for (int i = 1; i <= 10; ++i) coins->CoinHitParticle(df::Vec3(static_cast<float>(i), 0.0f, 0.0f));
  for (const auto& b : bursts) EXPECT_TRUE(b->activeSelf());
  EXPECT_NEAR(bursts[0]->transform().position().x, 10.0f, 1e-4f);
  EXPECT_NEAR(bursts[1]->transform().position().x, 1.0f, 1e-4f);
}

TEST(Markers, AnEnemyHeadShotShowsTheEnemyBanner) {
  LevelRun run("enemyheadshot", 2, 2);
  run.Seconds(1.0f);
  ASSERT_FALSE(run.gpm->Enemies().empty()) << "the first stage has armed enemies";
  EnemyController* enemy = run.gpm->Enemies().front().Get();
  ASSERT_NE(enemy, nullptr);
  run.hud->headShotInfo->SetActive(false);
  enemy->GetHit(10.0f, enemy->transform().position() + df::Vec3(0, 1.7f, 0), false, false, false, true);
  EXPECT_TRUE(run.hud->headShotInfo->activeSelf());
  EXPECT_TRUE(run.hud->headShotTypes[1]->activeSelf()) << "the armed-enemy variant";
  EXPECT_FALSE(run.hud->headShotTypes[0]->activeSelf());
  int bursts = 0;
  for (const auto& b : run.gpm->CoinHitParticles()) bursts += b->activeSelf() ? 1 : 0;
  EXPECT_EQ(bursts, 1) << "the kill pays and bursts";
}

TEST(Markers, TheAlertMarkBlinksOverTheEnemyThenLetsGo) {
  LevelRun run("alert", 2, 2);
  UnlemIndicator* alert = run.hud->unlemIndicator.Get();
  ASSERT_TRUE(alert && alert->Indicator && alert->Indicators.size() == 2);
  df::Transform& head = run.player->transform();  // any followed point will do
  run.hud->ShowUnlem(1, &head);
  EXPECT_TRUE(alert->Indicators[1]->activeSelf()) << "spotted";
  EXPECT_FALSE(alert->Indicators[0]->activeSelf());
  EXPECT_EQ(alert->followObject.Get(), &head.gameObject());
  run.Seconds(0.5f);
  EXPECT_GT(alert->Indicator->animAlpha, 0.0f) << "blinking";
  run.Seconds(1.5f);
  EXPECT_FALSE(alert->followObject) << "its animation lets go";
  EXPECT_FLOAT_EQ(alert->Indicator->animAlpha, 0.0f);
}

TEST(Markers, ThePickUpHintPointsAtTheAmmunitionCrate) {
  LevelRun run("pickpointer", 2, 2);
  df::GameObject* ammo = run.gpm->Ammo();
  ASSERT_NE(ammo, nullptr);
  run.hud->ShowPickAmmoInfo(true);
  ASSERT_TRUE(run.hud->pickAmmoInfo && run.hud->pickAmmoInfo->activeSelf());
  df::Transform* pointer = run.hud->pickAmmoInfo->transform().Find("Pointer");
  ASSERT_NE(pointer, nullptr);
  ammo->SetActive(true);
  const df::Vec3 at = run.player->transform().position() + run.player->transform().forward() * 4.0f;
  ammo->transform().SetPosition(at);
  run.h.Frames(2);
  df::Camera* cam = df::Camera::main();
  const df::Vec3 expected = cam->WorldToScreenPoint(ammo->transform().position() + df::Vec3(1.0f, 0.0f, 0.0f));
  const df::Vec2 shown = pointer->gameObject().GetComponent<df::RectTransform>()->ScreenPosition();
  EXPECT_NEAR(shown.x, expected.x, 4.0f);
  EXPECT_NEAR(shown.y, expected.y, 4.0f);
}

TEST(Markers, RestartingALevelLeavesNoMarkersBehindInTheHud) {
  LevelRun run("markerpile", 2, 2);
  df::Transform& holder = run.hud->zombieIndicatorHolder->transform();
  const size_t first = holder.childCount();
  for (int attempt = 0; attempt < 2; ++attempt) {
    run.hud->RestartExecute();
    ASSERT_TRUE(run.h.RunUntilScene("Weapons", 200));
    run.Enter();
    EXPECT_EQ(holder.childCount(), first) << "after restart " << attempt + 1;
    // The HUD's cover came up again with the level and lifts once it is revealed.
    ASSERT_TRUE(run.hud->blackAnimator);
    EXPECT_TRUE(run.hud->blackAnimator->gameObject().activeSelf());
    run.Seconds(1.0f);
    EXPECT_FALSE(run.hud->blackAnimator->gameObject().activeSelf());
  }
}

}  // namespace
}  // namespace hudtest
