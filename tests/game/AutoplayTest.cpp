// The --autoplay bot drives the real input path: the player walks toward the stage's targets.
#include <limits>

#include "GameHarness.h"
#include "app/AutoplayBot.h"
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

// The line a lost day leaves names the stage the player was at; once the last stage's foes
// are down the stage index has moved past the end, and the line says so instead of "5 of 4".
TEST(Autoplay, ALostDayNamesAStageOfTheLevel) {
  struct Case {
    int stage;
    const char* line;
  };
  const Case cases[] = {
      {0, "day 3 out of time in 300.0 s at stage 1 of 4 near (1.5, 47.0): waiting"},
      {3, "day 3 out of time in 300.0 s at stage 4 of 4 near (1.5, 47.0): waiting"},
      {4, "day 3 out of time in 300.0 s at stage 4 of 4 (cleared) near (1.5, 47.0): waiting"},
  };
  for (const Case& c : cases) {
    AutoplayResult r;
    r.day = 3;
    r.seconds = 300.0f;
    r.outOfTime = true;
    r.stage = c.stage;
    r.stageCount = 4;
    r.where = df::Vec3(1.5f, 0.0f, 47.0f);
    r.doing = "waiting";
    EXPECT_EQ(DescribeResult(r), c.line);
  }
}

}  // namespace
