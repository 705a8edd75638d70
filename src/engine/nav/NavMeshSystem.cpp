/*
 * Keeps one navigation mesh, the crowd that walks it and references to the registered agents. Each
 * way of getting a mesh fills a fresh NavMesh first and hands it to Adopt only once that has
 * succeeded. Adopt then detaches the agents, clears the crowd, swaps the mesh, initialises the
 * crowd on it and tries to place the agents again. Each frame PreUpdate runs Step, which takes the
 * agents through BeforeStep, one crowd update and AfterStep.
 */
#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"

namespace df {

void RegisterNavTypes(TypeRegistry& types) { types.Add<NavMeshAgent>(); }

NavMeshSystem::NavMeshSystem(Engine& engine, int maxAgents)
    : _engine(engine), _maxAgents(maxAgents), _mesh(std::make_unique<NavMesh>()) {
  RegisterNavTypes(engine.types);
  engine.AddSystem(*this);
  engine.SetService<NavMeshSystem>(this);
}

// Agents may outlive the system, so each live one is detached and loses its back pointer before
// the crowd is cleared.
NavMeshSystem::~NavMeshSystem() {
  for (Ref<NavMeshAgent>& r : _agents) {
    if (NavMeshAgent* a = r.Get()) {
      a->Detach();
      a->_system = nullptr;
    }
  }
  _agents.clear();
  _crowd.Clear();
  _engine.RemoveSystem(*this);
  // Another system may have taken over the service slot since; only our own entry is withdrawn.
  if (_engine.GetService<NavMeshSystem>() == this) _engine.SetService<NavMeshSystem>(nullptr);
}

NavMeshSystem* NavMeshSystem::Find() {
  return Engine::HasCurrent() ? Engine::Current().GetService<NavMeshSystem>() : nullptr;
}

NavStatus NavMeshSystem::Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                               NavBuildStats* stats) {
  // The builder empties its output on failure, so it works on a separate mesh and an early return
  // leaves _mesh and the crowd as they were.
  auto mesh = std::make_unique<NavMesh>();
  NavStatus st = NavMeshBuilder::Build(geometry, settings, *mesh, stats);
  if (!st) return st;
  return Adopt(std::move(mesh));
}

NavStatus NavMeshSystem::LoadBaked(std::span<const std::uint8_t> data, std::uint64_t expectedSourceHash) {
  auto mesh = std::make_unique<NavMesh>();
  NavStatus st = mesh->Load(data, expectedSourceHash);
  if (!st) return st;
  return Adopt(std::move(mesh));
}

// The source hash of geometry and settings decides whether the cached bytes still apply. A
// missing, unreadable or mismatched cache falls through to a full build.
NavStatus NavMeshSystem::BuildCached(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                                     const std::filesystem::path& cacheFile, bool* loadedFromCache) {
  if (loadedFromCache) *loadedFromCache = false;
  const std::uint64_t source = NavMeshBuilder::SourceHash(geometry, settings);
  if (std::ifstream in{cacheFile, std::ios::binary}) {
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto mesh = std::make_unique<NavMesh>();
    // Empty geometry skips the cache, so the builder gets to report it.
    if (!geometry.Empty() && mesh->Load(bytes, source).ok()) {
      if (loadedFromCache) *loadedFromCache = true;
      return Adopt(std::move(mesh));
    }
  }
  auto mesh = std::make_unique<NavMesh>();
  NavStatus st = NavMeshBuilder::Build(geometry, settings, *mesh);
  if (!st) return st;
  std::vector<std::uint8_t> bytes;
  if (mesh->Save(bytes).ok()) {
    // The error_code overloads report failure without throwing, so a directory or rename error
    // still reaches Adopt with the built mesh.
    std::error_code ec;
    std::filesystem::create_directories(cacheFile.parent_path(), ec);
    std::filesystem::path tmp = cacheFile;
    tmp += ".tmp";
    {
      std::ofstream out{tmp, std::ios::binary | std::ios::trunc};
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      // An emptied path marks a failed write and skips the rename, leaving any existing cacheFile
      // in place. The enclosing scope closes the stream before the rename.
      if (!out) tmp.clear();
    }
    if (!tmp.empty()) std::filesystem::rename(tmp, cacheFile, ec);
  }
  return Adopt(std::move(mesh));
}

void NavMeshSystem::BuildDebugMesh(NavDebugMesh& out) const {
  _mesh->BuildDebugMesh(out);
  NavMeshPath path;
  const glm::vec3 lift(0.0f, 0.05f, 0.0f);
  for (const Ref<NavMeshAgent>& r : _agents) {
    const NavMeshAgent* a = r.Get();
    if (!a || !a->isOnNavMesh()) continue;
    if (!_crowd.GetPath(a->_id, path)) continue;
    // Writes separate segments as point pairs: three corners give four points, the middle one
    // twice.
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
      out.agentPaths.push_back(path.corners[i - 1] + lift);
      out.agentPaths.push_back(path.corners[i] + lift);
    }
  }
}

NavStatus NavMeshSystem::Adopt(std::unique_ptr<NavMesh> mesh) {
  // The crowd points into the old mesh: every agent leaves it before the mesh goes.
  for (Ref<NavMeshAgent>& r : _agents)
    if (NavMeshAgent* a = r.Get()) a->Detach();
  _crowd.Clear();
  _mesh = std::move(mesh);
  // The crowd is set up against the mesh now owned by _mesh, so this must follow the move.
  NavStatus st = _crowd.Init(*_mesh, _maxAgents);
  for (Ref<NavMeshAgent>& r : _agents)
    if (NavMeshAgent* a = r.Get()) a->TryPlace();
  return st;
}

void NavMeshSystem::Clear() {
  for (Ref<NavMeshAgent>& r : _agents)
    if (NavMeshAgent* a = r.Get()) a->Detach();
  _crowd.Clear();
  // An empty mesh rather than null, because mesh() and the queries dereference _mesh unchecked.
  _mesh = std::make_unique<NavMesh>();
}

void NavMeshSystem::Register(NavMeshAgent& agent) {
  if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) _agents.emplace_back(agent);
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
  // Sweeps out references whose agent is gone along with the one asked for.
  std::erase_if(_agents, [&](const Ref<NavMeshAgent>& r) { return r.Get() == &agent || !r; });
}

void NavMeshSystem::PreUpdate(float dt) { Step(dt); }

void NavMeshSystem::Step(float dt) {
  // Dead references go first, since the loops below dereference each entry without a check.
  std::erase_if(_agents, [](const Ref<NavMeshAgent>& r) { return !r; });
  for (Ref<NavMeshAgent>& r : _agents) r->BeforeStep();
  _crowd.Update(dt);
  for (Ref<NavMeshAgent>& r : _agents) r->AfterStep(dt);
}

}  // namespace df
