#include "GameAudioFixture.h"
#include "game/audio/AnimationSounEvents.h"
#include "game/audio/MakeNoise.h"
#include "game/enemies/EnemyController.h"
#include "game/level/GamePlayManager.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace {

class SoundEventsTest : public GameAudioTest {
 protected:
  void SetUp() override {
    GameAudioTest::SetUp();
    std::vector<AudioClips> list;
    for (int id : {3, 6, 7, 12, 13, 55, 56, 69}) list.push_back(Entry(id, {Tone(1.0f)}, 0.5f));
    noise = Make<MakeNoise>("MakeNoise", [&](MakeNoise& m) { m.AudioList = list; });
    level = engine->world.CreateGameObject("Level")->AddComponent<LevelManager>();
    session = engine->world.CreateGameObject("GamePlayManager")->AddComponent<GamePlayManager>();
    session->_levelManager = level;
    auto& cfg = globals->gameConfig->dynamicConfig;
    cfg.speedDowner = 0.02f;
    cfg.staminaDowner = 0.05f;
  }
  // The volume the pool gave id, or -1 when it did not play.
  float Played(int id) {
    for (size_t i = 0; i < noise->_sources.size(); ++i)
      if (noise->_audiotagss[i]->_id == id && noise->_sources[i]->isPlaying()) return noise->_sources[i]->volume;
    return -1;
  }
  MakeNoise* noise = nullptr;
  LevelManager* level = nullptr;
  GamePlayManager* session = nullptr;
};

TEST_F(SoundEventsTest, PlayerFootstepWearsBoostsNeverBelowZeroAndSoundsByWeather) {
  df::GameObject* go = engine->world.CreateGameObject("Player");
  PlayerController* player = go->AddComponent<PlayerController>();
  session->_playerController = player;
  AnimationSounEvents* ev = go->AddComponent<AnimationSounEvents>();
  auto& data = *globals->gameData;
  data.speedProgress = 0.5f;
  data.staminaProgress = 0.07f;

  ev->FootStep();
  EXPECT_FLOAT_EQ(data.speedProgress, 0.48f);
  EXPECT_FLOAT_EQ(data.staminaProgress, 0.02f);
  EXPECT_EQ(session->updatePlayerStatsCalls, 1);
  ev->FootStep();
  EXPECT_FLOAT_EQ(data.staminaProgress, 0.0f) << "stamina must stop at zero";
  EXPECT_FLOAT_EQ(data.speedProgress, 0.46f);

  struct Case {
    Weather weather;
    int id;
  } cases[] = {{Weather::Beauty, 6}, {Weather::Rain, 6}, {Weather::RainAndThunder, 56}, {Weather::Snow, 55}};
  for (const Case& c : cases) {
    noise->StopAllSounds();
    Frames(1);
    level->weather = c.weather;
    ev->FootStep();
    EXPECT_FLOAT_EQ(Played(c.id), 0.5f) << "weather " << int(c.weather);
  }

  // standing still: the boosts still wear, but no step is heard
  noise->StopAllSounds();
  Frames(1);
  player->_footStepMagnitude = 0.005f;
  float before = data.speedProgress;
  ev->FootStep();
  EXPECT_LT(data.speedProgress, before);
  EXPECT_LT(Played(55), 0.0f);
}

TEST_F(SoundEventsTest, CharactersStepAndDropByDistanceTheZombieFirst) {
  df::GameObject* go = engine->world.CreateGameObject("Enemy");
  EnemyController* enemy = go->AddComponent<EnemyController>();
  AnimationSounEvents* ev = go->AddComponent<AnimationSounEvents>();
  enemy->_targetDistance = 25;  // 0.7
  ev->FootStep();
  EXPECT_FLOAT_EQ(Played(6), 0.5f * 0.7f);
  ev->Drop();
  EXPECT_FLOAT_EQ(Played(7), 0.5f * 0.7f);
  EXPECT_EQ(globals->gameData->speedProgress, 0.0f);
  EXPECT_EQ(session->updatePlayerStatsCalls, 0) << "only the player's steps wear the boosts";

  df::GameObject* both = engine->world.CreateGameObject("Both");
  both->AddComponent<EnemyController>()->_targetDistance = 5;
  both->AddComponent<ZombieController>()->_targetDistance = 40;  // 0.2 wins
  AnimationSounEvents* ev2 = both->AddComponent<AnimationSounEvents>();
  noise->StopAllSounds();
  Frames(1);
  ev2->Drop();
  EXPECT_FLOAT_EQ(Played(7), 0.5f * 0.2f);
}

TEST_F(SoundEventsTest, FinishingMoveStrikesSoundAndDriveThePlayer) {
  PlayerController* player = engine->world.CreateGameObject("Player")->AddComponent<PlayerController>();
  session->_playerController = player;
  df::GameObject* go = engine->world.CreateGameObject("Enemy");
  go->AddComponent<EnemyController>()->_targetDistance = 50;
  AnimationSounEvents* ev = go->AddComponent<AnimationSounEvents>();
  // by name, as the clips call them
  EXPECT_TRUE(ev->CallHandler("WMKnifeS"));
  for (int id : {13, 69, 3}) EXPECT_FLOAT_EQ(Played(id), 0.5f) << id;  // always at full volume
  EXPECT_EQ(player->meleeSteps, 1);
  ev->CallHandler("WMHitE");
  for (int id : {13, 12, 3}) EXPECT_GT(Played(id), 0.0f) << id;
  EXPECT_EQ(player->meleeEnds, 1);
  ev->CallHandler("WMKnifeE");
  ev->CallHandler("WMHitS");
  EXPECT_EQ(player->meleeSteps, 2);
  EXPECT_EQ(player->meleeEnds, 2);
}

}  // namespace
