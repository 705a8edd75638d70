/*
 * Checks what happens when a character's animation clip fires an event: which sound plays and how
 * loud, how the player's boosts wear, and how a finishing move proceeds. The component under test
 * sits on the same game object as a player, enemy or zombie controller, and its behaviour follows
 * from which of them is there. Each test sets controller fields by hand, calls a handler, then
 * reads the result from the sound pool, the game data, the HUD bars or the player. Sounds outlast
 * the call that started them, so a test silences the pool before it listens for the same id again.
 */
#include "GameAudioFixture.h"
#include "engine/ui/Image.h"
#include "game/audio/AnimationSounEvents.h"
#include "game/audio/MakeNoise.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "../characters/StandInSession.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace {

class SoundEventsTest : public GameAudioTest {
 protected:
  // The session was built on the engine, so it goes before the base class tears down its own
  // set-up.
  void TearDown() override {
    session.reset();
    GameAudioTest::TearDown();
  }
  void SetUp() override {
    GameAudioTest::SetUp();
    std::vector<AudioClips> list;
    // Every id the tests listen for gets a one second tone at volume 0.5. A sound at full strength
    // therefore reads 0.5, and one scaled by distance reads 0.5 times its factor.
    for (int id : {3, 6, 7, 12, 13, 55, 56, 69}) list.push_back(Entry(id, {Tone(1.0f)}, 0.5f));
    noise = Make<MakeNoise>("MakeNoise", [&](MakeNoise& m) { m.AudioList = list; });
    level = engine->world.CreateGameObject("Level")->AddComponent<LevelManager>();
    // A stand-in session: a level start would build a whole level, which is not what these
    // tests watch.
    session = std::make_unique<dftest::StandInSession>(*engine);
    session->level = level;
    // The HUD's boost bars show what the session's stats refresh last read from the record.
    df::GameObject* hudRoot = engine->world.CreateGameObject("HUD");
    hud = hudRoot->AddComponent<GameUIManager>();
    speedBar = engine->world.CreateGameObject("Speed", &hudRoot->transform())->AddComponent<df::Image>();
    staminaBar = engine->world.CreateGameObject("Stamina", &hudRoot->transform())->AddComponent<df::Image>();
    hud->speedProgressImage = speedBar;
    hud->staminaProgressImage = staminaBar;
    session->hud = hud;
    auto& cfg = globals->gameConfig->dynamicConfig;
    // The wear per footstep: speed loses 0.02 and stamina 0.05.
    cfg.speedDowner = 0.02f;
    cfg.staminaDowner = 0.05f;
  }
  // The volume the pool gave id, or -1 when it did not play.
  float Played(int id) {
    // The two lists run in parallel: index i is one source and its tag. The source must also be
    // playing for the tag to count, and the first match wins. As no volume is below zero, a
    // negative result means silence.
    for (size_t i = 0; i < noise->_sources.size(); ++i)
      if (noise->_audiotagss[i]->_id == id && noise->_sources[i]->isPlaying()) return noise->_sources[i]->volume;
    return -1;
  }
  void Quiet() {
    noise->StopAllSounds();
    Frames(1);
  }
  // The raw pointers refer to objects that SetUp creates; only the session is owned by the
  // fixture.
  MakeNoise* noise = nullptr;
  LevelManager* level = nullptr;
  std::unique_ptr<dftest::StandInSession> session;
  GameUIManager* hud = nullptr;
  df::Image* speedBar = nullptr;
  df::Image* staminaBar = nullptr;
};

TEST_F(SoundEventsTest, PlayerFootstepWearsBoostsNeverBelowZeroAndSoundsByWeather) {
  df::GameObject* go = engine->world.CreateGameObject("Player");
  PlayerController* player = go->AddComponent<PlayerController>();
  player->_footStepMagnitude = 1.0f;  // running
  session->player = player;
  AnimationSounEvents* ev = go->AddComponent<AnimationSounEvents>();
  auto& data = *globals->gameData;
  data.speedProgress = 0.5f;
  // Chosen to cross zero on the second step: 0.07 falls to 0.02, and another 0.05 would give
  // -0.03, which must be held at 0.
  data.staminaProgress = 0.07f;

  ev->FootStep();
  EXPECT_FLOAT_EQ(data.speedProgress, 0.48f);
  EXPECT_FLOAT_EQ(data.staminaProgress, 0.02f);
  EXPECT_FLOAT_EQ(speedBar->fillAmount, 0.48f) << "the step refreshes the HUD's bars";
  EXPECT_FLOAT_EQ(staminaBar->fillAmount, 0.02f);
  ev->FootStep();
  EXPECT_FLOAT_EQ(data.staminaProgress, 0.0f) << "stamina must stop at zero";
  EXPECT_FLOAT_EQ(data.speedProgress, 0.46f);
  EXPECT_FLOAT_EQ(staminaBar->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(speedBar->fillAmount, 0.46f);

  struct Case {
    Weather weather;
    int id;
  } cases[] = {{Weather::Beauty, 6}, {Weather::Rain, 6}, {Weather::RainAndThunder, 56}, {Weather::Snow, 55}};
  for (const Case& c : cases) {
    // Two of the cases share id 6, so without this the Rain case could pass on the sound left from
    // Beauty.
    Quiet();
    level->weather = c.weather;
    ev->FootStep();
    EXPECT_FLOAT_EQ(Played(c.id), 0.5f) << "weather " << int(c.weather);
  }

  // standing still: the boosts still wear, but no step is heard
  Quiet();
  player->_footStepMagnitude = 0.005f;
  // Six steps have taken speed from 0.5 to about 0.38, so there is still something left to wear
  // and the comparison below can hold.
  float before = data.speedProgress;
  ev->FootStep();
  EXPECT_LT(data.speedProgress, before);
  EXPECT_FLOAT_EQ(speedBar->fillAmount, data.speedProgress);
  // The weather is still Snow from the last case, so 55 is the step that would have sounded.
  EXPECT_LT(Played(55), 0.0f);
}

TEST_F(SoundEventsTest, CharactersStepAndDropByDistanceTheZombieFirst) {
  auto& data = *globals->gameData;
  data.speedProgress = 0.3f;
  data.staminaProgress = 0.3f;
  speedBar->fillAmount = staminaBar->fillAmount = 0.9f;  // not what the record says
  df::GameObject* go = engine->world.CreateGameObject("Enemy");
  EnemyController* enemy = go->AddComponent<EnemyController>();
  AnimationSounEvents* ev = go->AddComponent<AnimationSounEvents>();
  enemy->_targetDistance = 25;  // 0.7
  ev->FootStep();
  // At distance 25 the factor is 0.7, so the tone plays at 0.35. The drop below has another id and
  // needs no silence in between.
  EXPECT_FLOAT_EQ(Played(6), 0.5f * 0.7f);
  ev->Drop();
  EXPECT_FLOAT_EQ(Played(7), 0.5f * 0.7f);
  EXPECT_FLOAT_EQ(data.speedProgress, 0.3f) << "only the player's steps wear the boosts";
  EXPECT_FLOAT_EQ(data.staminaProgress, 0.3f);
  EXPECT_FLOAT_EQ(speedBar->fillAmount, 0.9f) << "nor refresh the HUD";
  EXPECT_FLOAT_EQ(staminaBar->fillAmount, 0.9f);

  df::GameObject* both = engine->world.CreateGameObject("Both");
  EnemyController* armed = both->AddComponent<EnemyController>();
  ZombieController* zombie = both->AddComponent<ZombieController>();
  AnimationSounEvents* ev2 = both->AddComponent<AnimationSounEvents>();
  // The first enemy's drop may still be playing at 0.35 under the same id, and Played would return
  // it first.
  Quiet();
  // set after the frame: the characters' own updates keep their distances current
  armed->_targetDistance = 5;
  zombie->_targetDistance = 40;  // 0.2 wins
  // The enemy's distance of 5 is the nearer one, so a result of 0.1 can only come from the
  // zombie's 40.
  ev2->Drop();
  EXPECT_FLOAT_EQ(Played(7), 0.5f * 0.2f);
}

TEST_F(SoundEventsTest, FinishingMoveStrikesSoundAndDriveThePlayer) {
  PlayerController* player = engine->world.CreateGameObject("Player")->AddComponent<PlayerController>();
  session->player = player;
  df::GameObject* blood = engine->world.CreateGameObject("EnemyBlood");
  // Starts hidden, so finding it active after a strike shows that the handler turned it on.
  blood->SetActive(false);
  session->enemyBloodFX = blood;
  df::GameObject* go = engine->world.CreateGameObject("Enemy");
  go->transform().SetPosition(df::Vec3(3, 0, 4));
  EnemyController* enemy = go->AddComponent<EnemyController>();
  // Farther than the 40 that cut a drop to a fifth, so the 0.5 expected below shows that distance
  // does not soften these strikes.
  enemy->_targetDistance = 50;
  player->_enemyController = enemy;  // the one being finished
  AnimationSounEvents* ev = go->AddComponent<AnimationSounEvents>();

  // A step splashes the victim's blood at head height; an end closes the move, kills the
  // victim and leaves the player locked out of melee for a moment.
  auto stepped = [&] {
    // Reads the flag and hides the blood again, so each strike is judged on its own.
    const bool shown = blood->activeSelf();
    blood->SetActive(false);
    return shown;
  };
  auto ended = [&] {
    // A closed move has the melee flag down and MeleeLock pending. Both are then put back as in an
    // open move, so the next strike can be checked the same way.
    const bool done = !player->_wMelee && player->IsInvoking("MeleeLock");
    player->_wMelee = true;
    player->CancelInvoke("MeleeLock");
    return done;
  };
  player->_wMelee = true;

  // by name, as the clips call them
  EXPECT_TRUE(ev->CallHandler("WMKnifeS"));
  for (int id : {13, 69, 3}) EXPECT_FLOAT_EQ(Played(id), 0.5f) << id;  // always at full volume
  EXPECT_TRUE(stepped());
  EXPECT_EQ(blood->transform().position(), df::Vec3(3, 1.6f, 4));
  EXPECT_FALSE(ended());

  // No frame has run since the last strike, so 13 and 3 may still be sounding from it; 12 is the
  // one that is new here.
  EXPECT_TRUE(ev->CallHandler("WMHitE"));
  for (int id : {13, 12, 3}) EXPECT_GT(Played(id), 0.0f) << id;
  EXPECT_TRUE(ended());
  EXPECT_FALSE(stepped());
  EXPECT_EQ(enemy->_enemyState, EnemyState::Dead);

  // The victim is already dead from the strike before, and the move must still close.
  EXPECT_TRUE(ev->CallHandler("WMKnifeE"));
  EXPECT_TRUE(ended());
  EXPECT_FALSE(stepped());
  EXPECT_TRUE(ev->CallHandler("WMHitS"));
  EXPECT_TRUE(stepped());
  EXPECT_FALSE(ended());
}

}  // namespace
