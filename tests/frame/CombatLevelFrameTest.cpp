// A fight on a shipped level, the autoplay bot at the stick, allocates nothing from the frame
// the level has loaded: kills, enemies' and zombies' deaths, limbs coming off, reloads and HUD
// popups included. What a fight needs is made while the level loads, not on
// its first occurrence. A frame that makes objects (a wave's characters, a body's ragdoll) is
// loading them and may allocate; every other frame may not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "app/GameRuntime.h"
#include "game/core/LevelLaunch.h"
#include "game/enemies/EnemyController.h"
#include "game/hud/GameUIManager.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSession.h"
#include "game/level/Stage.h"
#include "game/player/Grenade.h"
#include "game/player/PlayerController.h"
#include "game/player/Shooting.h"
#include "game/zombies/ZombieController.h"
#include "game/zombies/ZombieDamageController.h"

namespace {

namespace fs = std::filesystem;

// What happened in the fight, counted as things change from one frame to the next.
struct FightEvents {
  int enemyDeaths = 0, zombieDeaths = 0, limbsOff = 0, grenades = 0, reloads = 0, popups = 0;
  std::string Describe() const {
    return "enemy deaths " + std::to_string(enemyDeaths) + ", zombie deaths " + std::to_string(zombieDeaths) +
           ", limbs off " + std::to_string(limbsOff) + ", grenades " + std::to_string(grenades) + ", reloads " +
           std::to_string(reloads) + ", popups " + std::to_string(popups);
  }
};

// Watches a flag per thing and counts its rises; gathered once, before the counted frames.
class FightWatch {
 public:
  explicit FightWatch(df::World& world) {
    std::vector<EnemyController*> enemies;
    std::vector<ZombieController*> zombies;
    std::vector<ZombieDamageController*> bodies;
    world.FindObjectsOfType(enemies, true);
    world.FindObjectsOfType(zombies, true);
    world.FindObjectsOfType(bodies, true);
    for (EnemyController* e : enemies)
      Watch(&FightEvents::enemyDeaths, [r = df::Ref<EnemyController>(e)] { return r && r->_enemyState == EnemyState::Dead; });
    for (ZombieController* z : zombies)
      Watch(&FightEvents::zombieDeaths, [r = df::Ref<ZombieController>(z)] { return r && r->_zombieState == ZombieState::Death; });
    for (ZombieDamageController* d : bodies) {
      auto shown = [](const df::Ref<df::GameObject>& part) { return [part] { return part && part->activeSelf(); }; };
      for (const auto& p : d->_leftArmParts) Watch(&FightEvents::limbsOff, shown(p));
      for (const auto& p : d->_rightArmParts) Watch(&FightEvents::limbsOff, shown(p));
      Watch(&FightEvents::limbsOff, shown(d->_headPart));
    }
    LevelSession* session = LevelSession::Current();
    for (Grenade* g : {session->PlayerGrenade(), session->EnemyGrenade()}) {
      if (!g) continue;
      Watch(&FightEvents::grenades, [r = df::Ref<Grenade>(g)] { return r && r->gameObject().activeInHierarchy(); });
    }
    if (PlayerController* p = session->Player(); p && p->_shooting) {
      Watch(&FightEvents::reloads, [r = df::Ref<Shooting>(p->_shooting.Get())] { return r && r->_reloading; });
    }
    if (GameUIManager* hud = session->Hud()) {
      for (const df::Ref<df::GameObject>& popup : {hud->headShotInfo, hud->pickAmmoInfo}) {
        Watch(&FightEvents::popups, [popup] { return popup && popup->activeInHierarchy(); });
      }
    }
  }

  void Poll() {
    for (Flag& f : _flags) {
      const bool now = f.on();
      if (now && !f.was) ++(events.*f.counter);
      f.was = now;
    }
  }

  FightEvents events;

 private:
  struct Flag {
    int FightEvents::*counter;
    std::function<bool()> on;
    bool was = false;
  };
  void Watch(int FightEvents::*counter, std::function<bool()> on) {
    const bool now = on();
    _flags.push_back({counter, std::move(on), now});
  }
  std::vector<Flag> _flags;
};

// An enemy throws from cover on one duck in ten, and a fight the player wins quickly may duck
// once or never: the first enemy of a grenade stage fighting from more than 6 m throws, so
// the grenade case holds a grenade's frames under any seed. Thrown between frames, as the
// duck's roll would.
bool ThrowFromCover(GamePlayManager& session, const FightEvents& events) {
  if (events.grenades > 0) return true;
  const Stage* stage = session.CurrentStage();
  if (!stage || !stage->enemiesHasGrenade) return false;
  for (auto& e : session.Enemies()) {
    if (!e || e->_noGrenade || e->_targetDistance <= 6.0f) continue;
    // Any armed enemy in the fight: one may spend the whole stage running for a cover.
    const EnemyState s = e->_enemyState;
    if (s == EnemyState::Idle || s == EnemyState::PatrolIdle || s == EnemyState::Patrol || s == EnemyState::Hit ||
        s == EnemyState::Dead) {
      continue;
    }
    if (!e->_shooting || !e->_targetTransform) continue;
    const df::Vec3 to = e->_targetTransform->transform().position() - e->transform().position();
    e->_shooting->ThrowGrenade(e->_targetDistance, glm::normalize(to), e->_targetTransform->transform().position().y);
    return true;
  }
  return false;
}

struct FightCase {
  int level;
  std::uint64_t seed;
  int frames;       // at most: the day's end closes the fight sooner
  bool grenade;     // a grenade goes off in this fight
};

void PrintTo(const FightCase& c, std::ostream* os) { *os << "day " << c.level << ", seed " << c.seed; }

class CombatLevelFrame : public ::testing::TestWithParam<FightCase> {};

TEST_P(CombatLevelFrame, AllocatesNothingFromLoadOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  const FightCase fight = GetParam();
  const fs::path saveDir = fs::temp_directory_path() / ("dayfall-fight-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(fight.level));
  fs::remove_all(saveDir);
  df::EngineOptions o;
  o.dataDir = fs::path(DAYFALL_SOURCE_DIR) / "data";
  o.saveDir = saveDir;
  o.seed = fight.seed;
  auto engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  auto runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen),
                                               screen, nullptr, false, /*autoplay=*/true);
  LevelLaunch launch;
  launch.level = fight.level;
  engine->SetService<LevelLaunch>(&launch);
  std::string loadError;
  engine->scenes.onLoadError = [&](const std::string& e) { loadError = e; };
  engine->scenes.LoadScene("Splash");
  auto frame = [&] { engine->RunFrame(1.0f / 60.0f); };
  // Loading ends with the frame that builds the level; the next one is play.
  for (int i = 0; i < 1500 && loadError.empty(); ++i) {
    if (engine->world.activeScene().name == "Level" && engine->world.FindObjectOfType<LevelManager>()) break;
    frame();
  }
  ASSERT_TRUE(loadError.empty()) << loadError;
  ASSERT_EQ(engine->world.activeScene().name, "Level");
  ASSERT_NE(LevelSession::Current(), nullptr);

  const df::Ref<GamePlayManager> session(engine->world.FindObjectOfType<GamePlayManager>());
  ASSERT_TRUE(session);
  FightWatch watch(engine->world);
  int allocatingFrames = 0, loadingFrames = 0, played = 0;
  std::uint64_t total = 0;
  std::string first;
  bool thrown = false;
  for (; played < fight.frames; ++played) {
    if (fight.grenade && !thrown) thrown = ThrowFromCover(*session, watch.events);
    const auto before = dfheap::Allocations();
    const auto made = engine->world.createdObjectCount();
    frame();
    const auto n = dfheap::Allocations() - before;
    watch.Poll();
    // The day's end (its report, the end-of-level or game-over screen) is not a frame of the fight.
    if (!session || session->levelFinished || (session->Player() && session->Player()->_death)) break;
    if (engine->world.createdObjectCount() != made) {
      ++loadingFrames;
      continue;
    }
    if (n == 0) continue;
    if (allocatingFrames == 0) dfheap::TraceNext(400);  // where the next ones come from
    ++allocatingFrames;
    total += n;
    if (first.empty()) first = "frame " + std::to_string(played) + ": " + std::to_string(n);
  }
  dfheap::TraceNext(0);
  const FightEvents& e = watch.events;
  EXPECT_EQ(allocatingFrames, 0) << total << " allocations; first at " << first << "; " << e.Describe();
  EXPECT_GT(played, 600) << "too few frames of play to judge";
  EXPECT_LT(loadingFrames, played / 10) << "too few frames of play to judge";
  // The fight the frames must have held.
  EXPECT_GT(e.enemyDeaths, 0) << e.Describe();
  EXPECT_GT(e.zombieDeaths, 0) << e.Describe();
  if (fight.grenade) EXPECT_GT(e.grenades, 0) << e.Describe();
  EXPECT_GT(e.limbsOff, 0) << e.Describe();
  EXPECT_GT(e.reloads, 0) << e.Describe();
  EXPECT_GT(e.popups, 0) << e.Describe();
  std::printf("level %d seed %llu, %d frames: %s\n", fight.level, static_cast<unsigned long long>(fight.seed), played,
              e.Describe().c_str());

  engine->SetService<LevelLaunch>(nullptr);
  runtime.reset();
  engine.reset();
  fs::remove_all(saveDir);
}

// Whole days, from the load to the last kill (at most two minutes): day 3 under seed 5, whose
// last stage arms its enemies with grenades; day 4 under seed 7 has the fuel drums blowing
// zombies apart.
INSTANTIATE_TEST_SUITE_P(Levels, CombatLevelFrame,
                         ::testing::Values(FightCase{3, 5, 7200, true}, FightCase{4, 7, 7200, false}),
                         [](const ::testing::TestParamInfo<FightCase>& i) {
                           return "Level" + std::to_string(i.param.level) + "Seed" + std::to_string(i.param.seed);
                         });

}  // namespace
