// Frame cost against the number of characters: level 1's first stage with 0, 10, 25, 50 or
// 100 extra armed enemies (or zombies) placed on the navigation mesh round the player, spread
// over the stage or packed close, all after the player (who takes no damage, so the fight goes
// on). Printed per frame, as medians of single frames: the whole frame, the extra over the same
// stage without a crowd, and `vs10`, the extra against the extra of ten (linear cost gives
// 2.5, 5 and 10; the goal for +100 armed enemies is under 4 ms).
//
// On a loaded machine wall times drift; instructions do not. Under
//   valgrind --tool=callgrind --instr-atstart=no bench_game --benchmark_filter=Crowd/...
// each run's timed frames (DAYFALL_CROWD_FRAMES of them, 300 by default) are counted alone and
// dumped under the run's name ("crowd enemies 100 packed"), references included.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <map>
#include <tuple>
#include <random>

#include "GameSession.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/enemies/EnemyController.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"
#include "game/player/PlayerController.h"
#include "game/zombies/ZombieController.h"

namespace {

constexpr int kSettleFrames = 120;
constexpr int kTimedFrames = 300;

int TimedFrames() {
  const char* text = std::getenv("DAYFALL_CROWD_FRAMES");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : kTimedFrames;
}

enum class Kind { Enemy, Zombie };

// How the crowd stands at the start: spread over the stage, or packed round the player
// (where every character's volumes overlap many others').
enum class Spread { Ring, Packed };

// Somewhere on the navigation mesh 8 to 25 m from the player, or 1.5 to 6 m when packed.
bool PlaceAround(const df::Vec3& centre, Spread spread, std::mt19937& rng, df::Vec3& out) {
  df::NavMeshSystem* nav = df::NavMeshSystem::Find();
  if (!nav) return false;
  const bool packed = spread == Spread::Packed;
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), radius(packed ? 1.5f : 8.0f, packed ? 6.0f : 25.0f);
  for (int attempt = 0; attempt < 20; ++attempt) {
    const float a = angle(rng), r = radius(rng);
    const df::Vec3 p = centre + df::Vec3(std::sin(a) * r, 0.0f, std::cos(a) * r);
    if (auto hit = nav->SamplePosition(p, 4.0f)) {
      out = hit->position;
      return true;
    }
  }
  return false;
}

void AddCrowd(dfbench::GameSession& session, Kind kind, int count, Spread spread) {
  GamePlayManager* gpm = session.gamePlay();
  LevelManager* lm = session.levelManager();
  PlayerController* player = gpm ? gpm->Player() : nullptr;
  if (!gpm || !lm || !player) return;
  player->cantGetHit = true;
  df::Transform* parent = nullptr;
  if (lm->stageIndex < static_cast<int>(lm->stages.size()))
    if (df::GameObject* objects = lm->stages[static_cast<size_t>(lm->stageIndex)].stageObjects.Get())
      parent = &objects->transform();
  std::mt19937 rng(1234);
  const df::Vec3 centre = player->transform().position();
  df::Engine& engine = session.engine();
  for (int i = 0; i < count; ++i) {
    df::Vec3 at;
    if (!PlaceAround(centre, spread, rng, at)) continue;
    df::GameObject* go = engine.resources.Instantiate(kind == Kind::Enemy ? "Enemy" : "Zombie", parent);
    const df::Vec3 facing(centre.x - at.x, 0.0f, centre.z - at.z);
    go->transform().SetPositionAndRotation(at, df::math::LookRotation(facing));
    go->SetActive(true);
    if (kind == Kind::Enemy) {
      if (auto* c = go->GetComponentInChildren<EnemyController>(true)) {
        c->_targetSeeRange = 100.0f;
        c->_groundYPos = at.y;
        c->_health = 1e6f;
        c->Setup();
      }
    } else if (auto* z = go->GetComponentInChildren<ZombieController>(true)) {
      z->_targetSeeRange = 100.0f;
      z->_groundYPos = at.y;
      z->_health = z->_healthStarted = 1e6f;
      z->SetZombieSkin();
    }
  }
}

double StageMicros(Kind kind, int count, Spread spread, dfbench::FrameFigures* figures = nullptr,
                   int* agents = nullptr, double* arrivalMs = nullptr) {
  dfbench::GameSession session(1, 1, false);
  if (!session.StartLevel()) return -1.0;
  session.Run(60);
  // Showing a wave and its first frame (characters waking, ragdolls built) at once: the
  // hitch a player sees when the crowd arrives.
  const auto arrival = std::chrono::steady_clock::now();
  AddCrowd(session, kind, count, spread);
  session.Run(1);
  if (arrivalMs)
    *arrivalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - arrival).count();
  session.Run(kSettleFrames - 1);
  const std::string name = std::string("crowd ") + (kind == Kind::Enemy ? "enemies " : "zombies ") +
                           std::to_string(count) + (spread == Spread::Packed ? " packed" : " spread");
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  const dfbench::FrameFigures f = session.Run(TimedFrames());
  CALLGRIND_DUMP_STATS_AT(name.c_str());
  CALLGRIND_STOP_INSTRUMENTATION;
  if (figures) *figures = f;
  if (agents)
    if (df::NavMeshSystem* nav = df::NavMeshSystem::Find()) *agents = nav->crowd().AgentCount();
  return f.medianMicros;
}

// The stage without a crowd and the stage with ten, measured once per case and shared.
double Reference(Kind kind, int count, Spread spread) {
  static std::map<std::tuple<int, int, int>, double> cache;
  const auto key = std::make_tuple(static_cast<int>(kind), count, static_cast<int>(spread));
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, StageMicros(kind, count, spread)).first;
  return it->second;
}

void Crowd(benchmark::State& state) {
  const Kind kind = state.range(0) == 0 ? Kind::Enemy : Kind::Zombie;
  const int count = static_cast<int>(state.range(1));
  const Spread spread = state.range(2) == 0 ? Spread::Ring : Spread::Packed;
  dfbench::FrameFigures f;
  int agents = 0;
  double arrivalMs = 0.0;
  for (auto _ : state) StageMicros(kind, count, spread, &f, &agents, &arrivalMs);
  const double base = Reference(kind, 0, spread);
  const double ten = Reference(kind, 10, spread);
  const double extra = f.medianMicros - base;
  state.counters["ms_per_frame"] = f.medianMicros / 1000.0;
  state.counters["extra_ms"] = extra / 1000.0;
  state.counters["us_each"] = count ? extra / count : 0.0;
  state.counters["vs10"] = ten - base > 0.0 ? extra / (ten - base) : 0.0;
  state.counters["allocs_per_frame"] = f.AllocationsPerFrame();
  // Characters walking on the navigation mesh at the end: all of them, if the crowd fits.
  state.counters["nav_agents"] = agents;
  state.counters["arrival_ms"] = arrivalMs;
}
// kind (0 armed enemies, 1 zombies), count, spread (0 ring, 1 packed)
BENCHMARK(Crowd)
    ->ArgsProduct({{0, 1}, {10, 25, 50, 100}, {0, 1}})
    ->ArgNames({"zombies", "count", "packed"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
