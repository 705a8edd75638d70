// A camera shake is decoration: it moves the drawn picture, never the camera pose gameplay
// reads nor the game's random stream, so a seeded bot run goes the same with or without one.
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/AutoplayBot.h"
#include "engine/render/Camera.h"
#include "game/camera/CamShake.h"
#include "game/player/PlayerController.h"

namespace {

constexpr int kFrames = 40 * 60;  // long enough for fights, shots and their own shakes

struct ShakeRun {
  std::vector<df::Vec3> player;  // every half second
  std::vector<df::Vec3> camera;  // the pose gameplay reads, every half second
  std::vector<AutoplayResult> results;
  std::uint64_t nextRandom = 0;
  int shakenFrames = 0;        // frames an extra shake ran
  float largestDrawnShift = 0.0f;  // drawn view against the gameplay view, over those frames
  float restingDrawnShift = 0.0f;  // the same on frames no shake runs
};

ShakeRun PlayDayOne(bool extraShakes) {
  dftest::GameHarness h(std::string("camshake-") + (extraShakes ? "on" : "off"), {1280, 720}, false, true, 7);
  AutoplayBot& bot = *h.runtime->autoplay;
  bot.dayLimit = 120.0f;
  ShakeRun run;
  std::string loadError;
  GamePlayManager* gpm = h.RunUntilLevel(1, loadError);
  EXPECT_NE(gpm, nullptr) << loadError;
  if (!gpm) return run;
  int shakeUntil = -1;
  for (int frame = 0; frame < kFrames && bot.results().empty(); ++frame) {
    // A grenade-sized shake every 1.5 s, lasting 0.16 s of game time each.
    if (extraShakes && frame % 90 == 45) {
      gpm->Shake(3.0f, false, 0.4f);
      shakeUntil = frame + 8;
    }
    h.Frames(1);
    const df::Camera* cam = df::Camera::main();
    if (!cam) continue;
    h.runtime->render.Gather();
    const float shift = glm::length(h.runtime->render.frame().camera.position - cam->View().position);
    if (frame < shakeUntil) {
      ++run.shakenFrames;
      run.largestDrawnShift = std::max(run.largestDrawnShift, shift);
    }
    const CamShake* shake = h.engine->world.FindObjectOfType<CamShake>();
    if (shake && shake->offset() == df::Vec3(0.0f)) run.restingDrawnShift = std::max(run.restingDrawnShift, shift);
    if (frame % 30 == 0) {
      run.player.push_back(gpm->Player() ? gpm->Player()->transform().position() : df::Vec3(0.0f));
      run.camera.push_back(cam->View().position);
    }
  }
  run.results = bot.results();
  run.nextRandom = h.engine->random.NextU64();
  return run;
}

TEST(CamShake, MovesOnlyTheDrawnViewSoASeededRunEndsTheSameWithOrWithoutAShake) {
  const ShakeRun calm = PlayDayOne(false);
  const ShakeRun shaken = PlayDayOne(true);
  ASSERT_FALSE(calm.player.empty());

  ASSERT_GT(shaken.shakenFrames, 0);
  EXPECT_GT(shaken.largestDrawnShift, 0.3f) << "the shake shows in the picture";
  EXPECT_LT(shaken.restingDrawnShift, 1e-4f) << "the picture comes back when the shake ends";

  ASSERT_EQ(calm.player.size(), shaken.player.size());
  for (size_t i = 0; i < calm.player.size(); ++i) {
    ASSERT_EQ(calm.player[i], shaken.player[i]) << "player apart at " << i * 0.5f << " s";
    ASSERT_EQ(calm.camera[i], shaken.camera[i]) << "gameplay camera apart at " << i * 0.5f << " s";
  }
  ASSERT_EQ(calm.results.size(), shaken.results.size());
  for (size_t i = 0; i < calm.results.size(); ++i) EXPECT_EQ(DescribeResult(calm.results[i]), DescribeResult(shaken.results[i]));
  EXPECT_EQ(calm.nextRandom, shaken.nextRandom) << "a shake drew from the game's random stream";
}

}  // namespace
