// The --autoplay bot drives the real input path: the player walks toward the stage's targets.
#include <limits>

#include "GameHarness.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"

namespace {

float NearestTarget(GamePlayManager& gpm, const df::Vec3& from) {
  float best = std::numeric_limits<float>::max();
  for (const auto& t : gpm.StageTargets()) {
    if (t && t->activeInHierarchy()) best = std::min(best, glm::length(t->transform().position() - from));
  }
  return best;
}

TEST(Autoplay, TheBotWalksThePlayerTowardTheStagesTargets) {
  dftest::GameHarness h("autoplay", {1280, 720}, false, true);
  ASSERT_TRUE(h.StartLevel(1, 10));
  GamePlayManager* gpm = h.engine->world.FindObjectOfType<GamePlayManager>();
  ASSERT_NE(gpm, nullptr);
  PlayerController* player = gpm->Player();
  ASSERT_NE(player, nullptr);
  const df::Vec3 start = player->transform().position();
  const float before = NearestTarget(*gpm, start);
  ASSERT_LT(before, std::numeric_limits<float>::max()) << "the first stage has targets";
  h.Frames(120);  // two seconds
  const df::Vec3 now = player->transform().position();
  EXPECT_GT(glm::length(now - start), 2.0f) << "the player moved";
  EXPECT_LT(NearestTarget(*gpm, now), before - 1.5f) << "toward a target";
}

}  // namespace
