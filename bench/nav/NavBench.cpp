// Navigation costs: building a 100 m level's mesh, and one path query made through the
// engine's layers (mesh service, agent component) against the same query on raw Detour.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

using namespace df;

// Deterministic across standard libraries, unlike <random>'s distributions.
struct Lcg {
  std::uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) * (1.0f / 16777216.0f);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// A 100 m x 100 m floor with 300 boxes: crates, low steps, walls and tall blocks.
NavGeometry Level100(int boxes = 300) {
  NavGeometry g;
  g.AddBox({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
  Lcg r{12345};
  const float heights[] = {0.3f, 1.0f, 2.5f, 4.0f};
  for (int i = 0; i < boxes; ++i) {
    const glm::vec3 size(r.Range(0.8f, 4.0f), heights[i % 4], r.Range(0.8f, 4.0f));
    const glm::vec3 at(r.Range(-48.0f, 48.0f), size.y * 0.5f, r.Range(-48.0f, 48.0f));
    g.AddBox(at, size, glm::angleAxis(glm::radians(r.Range(0.0f, 180.0f)), glm::vec3(0, 1, 0)));
  }
  return g;
}

struct Pair {
  glm::vec3 from, to;
};

// Start and goal pairs across the level, each end on the floor.
std::vector<Pair> Pairs(const NavMesh& mesh, int n) {
  std::vector<Pair> out;
  Lcg r{777};
  while (static_cast<int>(out.size()) < n) {
    auto a = mesh.SamplePosition({r.Range(-48, 48), 0.0f, r.Range(-48, 48)}, 0.05f);
    auto b = mesh.SamplePosition({r.Range(-48, 48), 0.0f, r.Range(-48, 48)}, 0.05f);
    if (a && b && glm::distance(a->position, b->position) > 40.0f) out.push_back({a->position, b->position});
  }
  return out;
}

const NavGeometry& Geometry() {
  static const NavGeometry g = Level100();
  return g;
}

void BM_NavBuild100m300Boxes(benchmark::State& state) {
  NavBuildStats stats;
  for (auto _ : state) {
    NavMesh mesh;
    const NavStatus st = NavMeshBuilder::Build(Geometry(), NavMeshBuildSettings{}, mesh, &stats);
    if (!st) state.SkipWithError(st.detail.c_str());
    benchmark::DoNotOptimize(mesh.PolygonCount());
  }
  state.counters["tiles"] = stats.tilesBuilt;
  state.counters["polygons"] = stats.polygons;
  state.counters["triangles"] = Geometry().TriangleCount();
}
BENCHMARK(BM_NavBuild100m300Boxes)->Unit(benchmark::kMillisecond)->Iterations(10);

// One world shared by the query benchmarks: the mesh in the engine's service and an agent
// standing at every start.
struct World {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::unique_ptr<NavMeshSystem> nav = std::make_unique<NavMeshSystem>(*engine);
  std::vector<Pair> pairs;
  std::vector<NavMeshAgent*> agents;
  World() {
    nav->Build(Geometry());
    pairs = Pairs(nav->mesh(), 64);
    for (const Pair& p : pairs) {
      GameObject* go = engine->world.CreateGameObject("Agent");
      go->transform().SetPosition(p.from);
      agents.push_back(go->AddComponent<NavMeshAgent>());
    }
  }
  ~World() {
    nav.reset();
    engine.reset();
  }
};

World& TheWorld() {
  static World w;
  return w;
}

// Raw Detour, as a hand-written caller would do it: nearest polygons, A*, string pulling.
struct RawQuery {
  const dtNavMeshQuery* q;
  dtQueryFilter filter;
  std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(NavMesh::kMaxPathPolygons);
  std::vector<float> straight = std::vector<float>(NavMesh::kMaxPathCorners * 3);
  explicit RawQuery(const NavMesh& m) : q(m.detourQuery()) {}
  int Run(const Pair& p) {
    const float ext[3] = {2.0f, 2.0f, 2.0f};
    dtPolyRef s = 0, e = 0;
    float sp[3], ep[3];
    q->findNearestPoly(&p.from.x, ext, &filter, &s, sp);
    q->findNearestPoly(&p.to.x, ext, &filter, &e, ep);
    int n = 0, nc = 0;
    q->findPath(s, e, sp, ep, &filter, polys.data(), &n, NavMesh::kMaxPathPolygons);
    q->findStraightPath(sp, ep, polys.data(), n, straight.data(), nullptr, nullptr, &nc,
                        NavMesh::kMaxPathCorners, 0);
    return nc;
  }
};

void BM_PathRawDetour(benchmark::State& state) {
  World& w = TheWorld();
  RawQuery raw(w.nav->mesh());
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(raw.Run(w.pairs[i++ % w.pairs.size()]));
}
BENCHMARK(BM_PathRawDetour)->Unit(benchmark::kMicrosecond);

void BM_PathNavMeshService(benchmark::State& state) {
  World& w = TheWorld();
  NavMeshPath path;
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = w.pairs[i++ % w.pairs.size()];
    benchmark::DoNotOptimize(w.nav->CalculatePath(p.from, p.to, path));
  }
}
BENCHMARK(BM_PathNavMeshService)->Unit(benchmark::kMicrosecond);

void BM_PathAgentCalculatePath(benchmark::State& state) {
  World& w = TheWorld();
  NavMeshPath path;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % w.pairs.size();
    benchmark::DoNotOptimize(w.agents[k]->CalculatePath(w.pairs[k].to, path));
  }
}
BENCHMARK(BM_PathAgentCalculatePath)->Unit(benchmark::kMicrosecond);

// What a controller's order costs: plan into the agent's corridor and read how far it is.
void BM_PathAgentSetDestination(benchmark::State& state) {
  World& w = TheWorld();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % w.pairs.size();
    w.agents[k]->SetDestination(w.pairs[k].to);
    benchmark::DoNotOptimize(w.agents[k]->remainingDistance());
  }
}
BENCHMARK(BM_PathAgentSetDestination)->Unit(benchmark::kMicrosecond);

// Both in one loop over the same pairs, interleaved so drift hits both alike; the counter
// "ratio" is agent time over raw time (goal: at most 1.2).
void BM_PathAgentVsRaw(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  World& w = TheWorld();
  RawQuery raw(w.nav->mesh());
  NavMeshPath path;
  double rawNs = 0.0, agentNs = 0.0;
  std::int64_t n = 0, complete = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < w.pairs.size(); ++k) {
      // Whichever runs second finds the first one's nodes in cache: take turns.
      const bool rawFirst = ((k + n / static_cast<std::int64_t>(w.pairs.size())) & 1) == 0;
      for (int turn = 0; turn < 2; ++turn) {
        const auto t0 = Clock::now();
        if ((turn == 0) == rawFirst) {
          benchmark::DoNotOptimize(raw.Run(w.pairs[k]));
          rawNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        } else {
          benchmark::DoNotOptimize(w.agents[k]->CalculatePath(w.pairs[k].to, path));
          agentNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
          complete += path.status == NavMeshPathStatus::PathComplete;
        }
      }
      ++n;
    }
  }
  state.counters["raw_us"] = rawNs / n / 1000.0;
  state.counters["agent_us"] = agentNs / n / 1000.0;
  state.counters["ratio"] = agentNs / rawNs;
  state.counters["complete"] = static_cast<double>(complete) / n;
}
BENCHMARK(BM_PathAgentVsRaw)->Unit(benchmark::kMillisecond);

// A frame's navigation step with 64 agents walking across the level.
void BM_NavStep64Agents(benchmark::State& state) {
  World& w = TheWorld();
  for (std::size_t k = 0; k < w.agents.size(); ++k) w.agents[k]->SetDestination(w.pairs[k].to);
  for (auto _ : state) w.nav->Step(1.0f / 60.0f);
}
BENCHMARK(BM_NavStep64Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
