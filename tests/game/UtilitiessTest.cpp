/*
 * Checks the stepped volume, the direction angle and the flat distance against fixed values, then
 * the user id that is made once and kept in a preferences folder. The id test opens one temporary
 * folder through successive Preferences objects, so it proves that the id outlives the object that
 * first stored it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "game/core/MorvikUtility.h"
#include "game/core/Utilitiess.h"

namespace {

TEST(Utilitiess, VolumeStepsAngleAndFlatDistance) {
  struct V {
    float dist, volume;
  };
  // 13.99 still gives full volume and 14 already 0.85, so a threshold belongs to the quieter step;
  // the pairs at 20 and 38 pin the same rule.
  for (V v : {V{0, 1}, V{13.99f, 1}, V{14, 0.85f}, V{19.99f, 0.85f}, V{20, 0.7f}, V{26, 0.55f}, V{32, 0.4f},
              V{37.99f, 0.4f}, V{38, 0.2f}, V{500, 0.2f}}) {
    EXPECT_FLOAT_EQ(Utilitiess::CalculateVolume(v.dist), v.volume) << v.dist;
  }
  struct A {
    df::Vec3 dir;
    float angle;
  };
  // The last direction lies just below the x axis: its raw angle is about -0.000006 degrees, and
  // adding 360 in float rounds to exactly 360, which the upper bound below refuses.
  for (A a : {A{{1, 0, 0}, 0}, A{{0, 1, 0}, 90}, A{{-1, 0, 0}, 180}, A{{0, -1, 0}, 270}, A{{3, 3, 0}, 45},
              A{{1, -1e-7f, 0}, 0}}) {
    const float r = Utilitiess::GetAngleFromVectorFloat(a.dir);
    EXPECT_NEAR(r, a.angle, 1e-3f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
  }
  EXPECT_FLOAT_EQ(Utilitiess::Distance({0, 0, 0}, {3, 100, 4}), 5.0f);  // height is ignored
}

TEST(MorvikUtility, UserIdIsThirtyTwoHexDigitsAndStable) {
  const auto dir = std::filesystem::temp_directory_path() / ("dayfall-uid-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  df::Random random(1);
  std::string first;
  {
    df::Preferences prefs;
    prefs.Open(dir);
    first = MorvikUtility::GetUserId(prefs, random);
    EXPECT_EQ(MorvikUtility::GetUserId(prefs, random), first);
  }
  ASSERT_EQ(first.size(), 32u);
  for (char c : first) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << first;
  EXPECT_EQ(first[12], '4');  // version 4
  {
    df::Preferences prefs;  // a later run reads the stored id
    prefs.Open(dir);
    EXPECT_EQ(MorvikUtility::GetUserId(prefs, random), first);
  }
  std::filesystem::remove_all(dir);
  df::Preferences fresh;  // a fresh install gets a new one, even under the same seed
  fresh.Open(dir);
  // `random` has moved on by now; a new generator with seed 1 repeats the state the first id was
  // drawn from.
  df::Random sameSeed(1);
  EXPECT_NE(MorvikUtility::GetUserId(fresh, sameSeed), first);
  std::filesystem::remove_all(dir);

  const std::string uuid = MorvikUtility::NewUuid(random);
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(uuid[8], '-');
  EXPECT_EQ(uuid[23], '-');
}

}  // namespace
