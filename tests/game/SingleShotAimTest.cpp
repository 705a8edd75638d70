// A single-shot gun on a walking target: every shot the automatic fire lets go while the
// line is clear must land, however far off (within the stage's range) and whichever way the
// target walks. Day 3 hands out the scoped rifle; the target is one of its own looters,
// walked across the player's view by the test so its own mind does not move it.
#include <cmath>
#include <vector>

#include "GameHarness.h"
#include "game/enemies/EnemyController.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/player/Weapon.h"

namespace {

struct Walk {
  float distance;  // m ahead of the player
  float speed;     // m/s across the view, turning back every two seconds
};

TEST(SingleShotAim, ShotsAtAWalkingTargetLandAtEveryRange) {
  const Walk walks[] = {{4.5f, 1.6f}, {7.0f, 1.6f}, {9.5f, 2.5f}};
  for (const Walk& w : walks) {
    SCOPED_TRACE(::testing::Message() << "target " << w.distance << " m ahead at " << w.speed << " m/s");
    dftest::GameHarness h("single-shot-aim");
    ASSERT_TRUE(h.StartLevel(3));
    LevelSession* session = LevelSession::Current();
    ASSERT_NE(session, nullptr);
    PlayerController* player = session->Player();
    ASSERT_NE(player, nullptr);
    Shooting* gun = player->_shooting.Get();
    ASSERT_TRUE(gun && gun->_currentWeapon);
    ASSERT_FALSE(gun->_currentWeapon->_loopSound) << "day 3's first gun fires single shots";
    ASSERT_LE(w.distance, session->ShootRange());

    // One target at a time, walked by the test; the others stand still far behind the
    // player, out of every range, until a head shot drops the one before.
    std::vector<EnemyController*> targets;
    const df::Vec3 me = player->transform().position();
    for (auto& e : session->Enemies()) {
      if (!e || !e->gameObject().activeInHierarchy()) continue;
      e->SetEnabled(false);
      e->_health = 1e6f;
      e->transform().SetPosition(me + df::Vec3(40.0f + 3.0f * static_cast<float>(targets.size()), 0.0f, -60.0f));
      targets.push_back(e.Get());
    }
    ASSERT_FALSE(targets.empty());
    size_t next = 0;
    EnemyController* target = targets[next++];
    const df::Vec3 centre = me + df::Vec3(0.0f, 0.0f, w.distance);
    session->PlayerMoved();

    int shots = 0, hits = 0, lastLoaded = gun->_currentWeapon->_loadedBulletCount;
    float lastHealth = target->_health;
    float t = 0.0f;
    for (int frame = 0; frame < 60 * 12 && target; ++frame) {
      // Back and forth across the view, w.speed * 2 m either side of the line ahead.
      t += 1.0f / 60.0f;
      const float phase = std::fmod(t, 4.0f);
      const float x = (phase < 2.0f ? phase - 1.0f : 3.0f - phase) * w.speed * 2.0f;
      target->transform().SetPosition(centre + df::Vec3(x, 0.0f, 0.0f));
      h.Frames(1);
      Weapon* weapon = gun->_currentWeapon.Get();
      if (!weapon) continue;
      const int loaded = weapon->_loadedBulletCount;
      if (loaded < lastLoaded) {
        shots += lastLoaded - loaded;
        if (target->_health < lastHealth) ++hits;
      }
      lastLoaded = loaded;
      lastHealth = target->_health;
      if (target->_health <= 0.0f) {
        target = next < targets.size() ? targets[next++] : nullptr;
        if (target) lastHealth = target->_health;
      }
    }
    EXPECT_GE(shots, 3) << "the player hardly fired";
    EXPECT_EQ(hits, shots) << "single shots missed a walking target";
  }
}

}  // namespace
