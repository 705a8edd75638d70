// The bot's choices on a bare floor (no navigation mesh): what it does out of bullets with a
// zombie near the ammunition, and at a firing point from which its gun stays silent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/BotTactics.h"

namespace {

float Flat(const df::Vec3& a, const df::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

BotView DryView(const df::Vec3& player, const df::Vec3& ammo, const df::Vec3& zombie) {
  BotView v;
  v.inLevel = true;
  v.playerActive = true;
  v.stageCount = 4;
  v.player = player;
  v.capacity = 6;
  v.loaded = 0;
  v.reserve = 0;
  v.ammo = ammo;
  BotFoe z;
  z.zombie = true;
  z.position = zombie;
  z.health = 300.0f;
  v.foes.push_back(z);
  return v;
}

// Walks the player to each goal it is given, a tenth of a second apart, at most 3 m a step.
void StepToward(BotView& v, const BotIntent& i) {
  df::Vec3 d(i.goal.x - v.player.x, 0.0f, i.goal.z - v.player.z);
  const float length = std::hypot(d.x, d.z);
  if (length > 3.0f) d *= 3.0f / length;
  v.player += d;
  v.time += 0.1f;
}

TEST(BotTactics, OutOfBulletsItLeadsAZombieStandingOverTheCrateOffItInsteadOfWalkingIntoIt) {
  const df::Vec3 ammo(0, 0, 10), zombie(0, 0, 10.5f);
  BotView v = DryView({0, 0, 3}, ammo, zombie);
  BotTactics t;
  float nearest = 100.0f;
  for (int frame = 0; frame < 40; ++frame) {
    const BotIntent i = t.Decide(v, nullptr);
    ASSERT_STREQ(i.why, "leading a zombie off the ammunition") << "frame " << frame;
    EXPECT_NEAR(Flat(i.goal, zombie), BotTactics::kLureRadius, 0.01f) << "frame " << frame;
    StepToward(v, i);
    nearest = std::min(nearest, Flat(v.player, zombie));
  }
  // Round to the side away from the crate, where a zombie following the player leaves it,
  // never within the zombie's keep-away on the way.
  EXPECT_GT(v.player.z, zombie.z + 0.8f * BotTactics::kLureRadius);
  EXPECT_GT(nearest, BotTactics::kZombieKeepAway + 1.5f);

  // Off the crate, the zombie no longer guards it: the player makes for the ammunition.
  BotView free = DryView(v.player, ammo, df::Vec3(v.player.x, 0, v.player.z + 9.0f));
  free.time = v.time;
  EXPECT_STREQ(t.Decide(free, nullptr).why, "fetching ammunition");
}

TEST(BotTactics, FetchingAFreeCrateItKeepsWellOffAZombieNearTheWay) {
  // 4.5 m off: beyond the usual keep-away, so walking straight on used to take turns with
  // backing off, frame by frame, until the zombie closed in.
  const df::Vec3 ammo(8, 0, 0), zombie(0, 0, 4.5f);
  BotView v = DryView({0, 0, 0}, ammo, zombie);
  BotTactics t;
  const BotIntent i = t.Decide(v, nullptr);
  EXPECT_STREQ(i.why, "stepping away from a zombie");
  EXPECT_GT(Flat(i.goal, zombie), Flat(v.player, zombie));
  EXPECT_LT(Flat(i.goal, ammo), Flat(v.player, ammo)) << "the step away still gains on the crate";
}

TEST(BotTactics, AFiringPointFromWhichNothingIsHurtIsGivenUpAfterAWhile) {
  // Only the one point straight in front of the zombie sees it, and only from exactly there:
  // the player, stopped a little short of it, stands with a silent gun.
  const df::Vec3 zombie(0, 0, 10);
  BotView v;
  v.inLevel = true;
  v.playerActive = true;
  v.stageCount = 4;
  v.player = df::Vec3(0, 0, -2);
  v.capacity = 6;
  v.loaded = 6;
  v.reserve = 12;
  v.shootRange = 10.0f;
  BotFoe z;
  z.zombie = true;
  z.position = zombie;
  z.health = 300.0f;
  v.foes.push_back(z);
  BotTactics t;
  const df::Vec3 window(0, 0, zombie.z - (v.shootRange - 1.5f));
  t.clearLine = [&](const df::Vec3& from, const df::Vec3&) { return Flat(from, window) < 0.05f; };

  BotIntent i = t.Decide(v, nullptr);
  ASSERT_STREQ(i.why, "to a point in sight of a zombie");
  ASSERT_LT(Flat(i.goal, window), 0.01f);
  v.player = window + df::Vec3(0.2f, 0, 0);
  std::string why;
  float left = -1.0f;
  for (int frame = 0; frame < 200 && left < 0.0f; ++frame) {
    v.time += 0.1f;
    i = t.Decide(v, nullptr);
    why = i.why;
    if (why != "holding against zombies") left = v.time;
  }
  ASSERT_GT(left, 0.0f) << "held at the silent point for 20 s";
  EXPECT_GT(left, BotTactics::kSpotPatience) << "gave up before the patience ran out";
  EXPECT_EQ(why, "closing on a zombie");
  EXPECT_TRUE(i.move);
}

}  // namespace
