/*
 * Owns a Detour mesh with its query object and answers nearest-point, path and ray questions on
 * them, plus a debug mesh and a byte form for storing. A mesh enters through Install, called by
 * Load here and by the builder; it creates the query, measures the bounds, sizes the scratch
 * buffers and gives out a new revision. CalculatePath and Raycast are const but write into that
 * shared scratch and the shared Detour query, so calls on one NavMesh must not overlap in time.
 * Save and Load have to read and write the same fields in the same order.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace df {

// _polys holds std::uint32_t but is handed to Detour as an array of dtPolyRef, so the two must
// have the same size.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "Detour built with 32-bit polygon refs");

namespace {

// Size of the search node pool. A path search that uses it up ends at the best polygon found so
// far, which CalculatePath reports as partial.
constexpr int kQueryNodes = 4096;
std::uint32_t g_nextRevision = 0;

// Detour takes points as float[3]; this works because glm::vec3 stores x, y and z next to each
// other.
const float* Ptr(const glm::vec3& v) { return &v.x; }
float* Ptr(glm::vec3& v) { return &v.x; }

// Nearest point over every polygon the search box touches, by true distance; Detour's own
// nearest-poly favours the polygon under the point, which is right for placing agents but
// not for "within this distance".
class NearestQuery final : public dtPolyQuery {
 public:
  NearestQuery(const dtNavMeshQuery& q, glm::vec3 p) : _q(q), _p(p) {}
  // Called by queryPolygons with batches of candidates, where polys[i] and refs[i] describe the
  // same polygon. The best result is kept across batches, and on equal distances the first polygon
  // found stays.
  void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      glm::vec3 c;
      if (dtStatusFailed(_q.closestPointOnPoly(refs[i], Ptr(_p), Ptr(c), nullptr))) continue;
      const float d = glm::dot(c - _p, c - _p);
      if (d < bestDistSq) {
        bestDistSq = d;
        best = c;
        bestRef = refs[i];
        bestArea = polys[i]->getArea();
      }
    }
  }
  // Starts at infinity so the first measured polygon wins; a bestRef still 0 afterwards means
  // nothing was found.
  float bestDistSq = std::numeric_limits<float>::infinity();
  glm::vec3 best{0.0f};
  dtPolyRef bestRef = 0;
  int bestArea = 0;

 private:
  const dtNavMeshQuery& _q;
  glm::vec3 _p;
};

// Little-endian on every platform we ship; the version field guards layout changes.
template <class T>
void Put(std::vector<std::uint8_t>& out, const T& v) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &v, sizeof(T));
}

// Cursor over the baked bytes. `at` never passes data.size(), so the subtraction in Get can't
// wrap. A failed Get leaves both the value and the cursor untouched: with 3 bytes left, reading a
// 4-byte value returns false and `at` stays.
struct Reader {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
  template <class T>
  bool Get(T& v) {
    if (data.size() - at < sizeof(T)) return false;
    std::memcpy(&v, data.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
};

// Save and Load both walk this list, so its order is the byte order in the bake. Adding, removing
// or moving an entry changes the layout and needs a new kBakeVersion.
template <class V>
void VisitSettings(NavMeshBuildSettings& s, V&& v) {
  v(s.agentRadius); v(s.agentHeight); v(s.agentMaxClimb); v(s.agentMaxSlope);
  v(s.cellSize); v(s.cellHeight); v(s.tileSize); v(s.minRegionSize); v(s.mergeRegionSize);
  v(s.maxEdgeLength); v(s.maxSimplificationError); v(s.detailSampleDistance);
  v(s.detailSampleMaxError);
}

}  // namespace

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { Clear(); }

// The query goes first because it points into the mesh. _settings, _revision and the scratch
// buffers keep their old values.
void NavMesh::Clear() {
  dtFreeNavMeshQuery(_query);
  dtFreeNavMesh(_mesh);
  _query = nullptr;
  _mesh = nullptr;
  _sourceHash = 0;
  _boundsMin = _boundsMax = glm::vec3(0.0f);
}

// Takes ownership of `mesh` even on failure, where Clear frees it, so callers must not free it
// afterwards.
NavStatus NavMesh::Install(dtNavMesh* mesh, const NavMeshBuildSettings& settings,
                           std::uint64_t sourceHash) {
  Clear();
  _mesh = mesh;
  _settings = settings;
  _sourceHash = sourceHash;
  _query = dtAllocNavMeshQuery();
  if (!_query || dtStatusFailed(_query->init(_mesh, kQueryNodes))) {
    Clear();
    return NavStatus::Fail(NavStatusCode::BuildFailed, "navigation: could not allocate the path query");
  }
  bool first = true;
  // The const pointer selects Detour's public getTile; the non-const overload is private.
  const dtNavMesh* cm = _mesh;
  for (int i = 0; i < cm->getMaxTiles(); ++i) {
    const dtMeshTile* tile = cm->getTile(i);
    // getMaxTiles counts slots, not tiles, and an empty slot has no header.
    if (!tile || !tile->header) continue;
    // The surface's own extent: tile boxes run past the level's edge and up to its roof.
    for (int v = 0; v < tile->header->vertCount; ++v) {
      const glm::vec3 p(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
      _boundsMin = first ? p : glm::min(_boundsMin, p);
      _boundsMax = first ? p : glm::max(_boundsMax, p);
      first = false;
    }
  }
  // CalculatePath and Raycast pass these limits to Detour without checking the vectors, so the
  // sizes here must match them. A corner takes three floats.
  _polys.resize(kMaxPathPolygons);
  _straight.resize(kMaxPathCorners * 3);
  // The counter is shared by the whole program, so two NavMesh objects don't hand out the same
  // number. The first mesh gets 1, which leaves 0 for an object that had none installed.
  _revision = ++g_nextRevision;
  return NavStatus::Ok();
}

// Save writes this number ahead of its tiles, so the test for a used slot has to stay the same as
// in Save's loop.
int NavMesh::TileCount() const {
  if (!_mesh) return 0;
  const dtNavMesh* cm = _mesh;
  int n = 0;
  for (int i = 0; i < cm->getMaxTiles(); ++i) {
    const dtMeshTile* t = cm->getTile(i);
    if (t && t->header) ++n;
  }
  return n;
}

int NavMesh::PolygonCount() const {
  if (!_mesh) return 0;
  const dtNavMesh* cm = _mesh;
  int n = 0;
  for (int i = 0; i < cm->getMaxTiles(); ++i) {
    const dtMeshTile* t = cm->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

// These are half sizes: radius 0.5 and height 2 give 2 m in each direction, a box 4 m wide on
// every axis.
glm::vec3 NavMesh::queryExtents() const {
  // Far enough to snap a goal placed inside a small crate or against a wall back onto the
  // eroded surface; one body height up and down.
  return {_settings.agentRadius * 4.0f, _settings.agentHeight, _settings.agentRadius * 4.0f};
}

// The builder gives a polygon of area n the flag 1 << n, so the mask works directly as include
// flags: mask 5 (binary 101) accepts areas 0 and 2. Only the low 16 bits count, and a mask of 0
// accepts nothing.
void NavMesh::MakeFilter(int areaMask, dtQueryFilter& filter) {
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  filter.setExcludeFlags(0);
}

// Returns 0 when there is no polygon. Test that result and not `nearest`, which is also written
// when the search succeeds but finds nothing in the box.
std::uint32_t NavMesh::FindNearestPoly(glm::vec3 point, glm::vec3 halfExtents, int areaMask,
                                       glm::vec3* nearest) const {
  if (!_query) return 0;
  dtQueryFilter filter;
  MakeFilter(areaMask, filter);
  dtPolyRef ref = 0;
  glm::vec3 n = point;
  if (dtStatusFailed(_query->findNearestPoly(Ptr(point), Ptr(halfExtents), &filter, &ref, Ptr(n))))
    return 0;
  if (nearest) *nearest = n;
  return ref;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(glm::vec3 point, float maxDistance,
                                                  int areaMask) const {
  // Written as !(x >= 0) so that NaN is refused along with negative distances, while infinity
  // passes.
  if (!_query || !(maxDistance >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
      !std::isfinite(point.z))
    return std::nullopt;
  // The box must hold the sphere; an unbounded search only needs to reach every tile.
  const glm::vec3 reach = glm::max(glm::abs(point - _boundsMin), glm::abs(point - _boundsMax));
  // With bounds 0 to 100 on x and a point at 30, reach is 70 and an infinite distance becomes 71.
  // The extra metre gives the box some thickness when the mesh is flat and the point lies level
  // with it.
  const glm::vec3 ext = glm::min(glm::vec3(maxDistance), reach + 1.0f);
  dtQueryFilter filter;
  MakeFilter(areaMask, filter);
  NearestQuery q(*_query, point);
  _query->queryPolygons(Ptr(point), Ptr(ext), &filter, &q);
  // The box has corners outside the sphere: for a distance of 2, a corner is about 3.46 away. An
  // infinite distance squares to infinity and drops nothing.
  if (!q.bestRef || q.bestDistSq > maxDistance * maxDistance) return std::nullopt;
  NavMeshHit hit;
  hit.position = q.best;
  hit.distance = std::sqrt(q.bestDistSq);
  hit.area = q.bestArea;
  hit.polygon = q.bestRef;
  return hit;
}

// Snaps both ends to polygons, finds the chain of polygons between them, then pulls a straight
// line through that chain to get corners. Corners and polygons are stored only once both searches
// have worked.
bool NavMesh::CalculatePath(glm::vec3 source, glm::vec3 target, NavMeshPath& path,
                            int areaMask) const {
  path.ClearCorners();
  path.target = target;
  path.meshRevision = _revision;
  if (!_query) return false;
  dtQueryFilter filter;
  MakeFilter(areaMask, filter);
  const glm::vec3 ext = queryExtents();
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start, end;
  // The statuses can be ignored because a failed search leaves its ref at 0; start and end are
  // read only after both refs are known to be set.
  _query->findNearestPoly(Ptr(source), Ptr(ext), &filter, &startRef, Ptr(start));
  _query->findNearestPoly(Ptr(target), Ptr(ext), &filter, &endRef, Ptr(end));
  if (!startRef || !endRef) return false;

  int npolys = 0;
  const dtStatus st = _query->findPath(startRef, endRef, Ptr(start), Ptr(end), &filter,
                                       _polys.data(), &npolys, kMaxPathPolygons);
  if (dtStatusFailed(st) || npolys == 0) return false;
  // The second test also catches a chain cut off at kMaxPathPolygons, which ends before the goal's
  // polygon.
  bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || _polys[npolys - 1] != endRef;
  // Moves the goal to the closest point on the last polygon reached; that point becomes
  // path.target below.
  if (partial) _query->closestPointOnPoly(_polys[npolys - 1], Ptr(end), Ptr(end), nullptr);

  int ncorners = 0;
  const dtStatus sst = _query->findStraightPath(Ptr(start), Ptr(end), _polys.data(), npolys,
                                                _straight.data(), nullptr, nullptr, &ncorners,
                                                kMaxPathCorners, 0);
  if (dtStatusFailed(sst) || ncorners == 0) return false;
  // Running out of corner space is a success to Detour, with the corners so far filled in, so it
  // has to be turned into a partial path here.
  if (dtStatusDetail(sst, DT_BUFFER_TOO_SMALL)) partial = true;

  path.corners.resize(ncorners);
  std::memcpy(path.corners.data(), _straight.data(), sizeof(float) * 3 * ncorners);
  path.polygons.assign(_polys.begin(), _polys.begin() + npolys);
  path.target = end;
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

std::optional<NavMeshHit> NavMesh::Raycast(glm::vec3 source, glm::vec3 target, int areaMask) const {
  if (!_query) return std::nullopt;
  dtQueryFilter filter;
  MakeFilter(areaMask, filter);
  glm::vec3 start;
  const dtPolyRef startRef = FindNearestPoly(source, queryExtents(), areaMask, &start);
  NavMeshHit hit;
  // A source off the mesh counts as blocked on the spot, so the caller gets a hit at the source
  // and not nullopt, which would mean a free line.
  if (!startRef) {
    hit.position = source;
    return hit;
  }
  float t = 0.0f;
  glm::vec3 normal(0.0f);
  int npath = 0;
  if (dtStatusFailed(_query->raycast(startRef, Ptr(start), Ptr(target), &filter, &t, Ptr(normal),
                                     _polys.data(), &npath, kMaxPathPolygons)))
    return std::nullopt;
  if (t > 1.0f) return std::nullopt;  // FLT_MAX: reached the end without leaving the mesh
  // t is the fraction of the way covered: from x = 2 to x = 10 with t = 0.25 the hit is at x = 4.
  // Detour casts in the xz plane, so this y is only interpolated and is replaced below by the
  // polygon's height when that can be read.
  hit.position = start + (target - start) * t;
  if (npath > 0) {
    hit.polygon = _polys[npath - 1];
    float h = hit.position.y;
    if (dtStatusSucceed(_query->getPolyHeight(hit.polygon, Ptr(hit.position), &h))) hit.position.y = h;
  }
  hit.distance = glm::length(hit.position - start);
  return hit;
}

// Emits plain lists: three points per triangle and two per line, raised by `lift` so they don't
// sink into the floor.
void NavMesh::BuildDebugMesh(NavDebugMesh& out, float lift) const {
  out.Clear();
  if (!_mesh) return;
  const dtNavMesh* cm = _mesh;
  for (int ti = 0; ti < cm->getMaxTiles(); ++ti) {
    const dtMeshTile* tile = cm->getTile(ti);
    if (!tile || !tile->header) continue;
    auto vert = [&](const float* v) { return glm::vec3(v[0], v[1] + lift, v[2]); };
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        // A detail triangle takes four bytes: three vertex indices and a flag byte.
        const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount are the polygon's own corners, the rest count into the detail
          // vertices. With vertCount 5, index 6 is detail vertex vertBase + 1.
          if (t[k] < poly.vertCount)
            out.triangles.push_back(vert(&tile->verts[poly.verts[t[k]] * 3]));
          else
            out.triangles.push_back(vert(&tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3]));
        }
      }
      for (int j = 0; j < poly.vertCount; ++j) {
        const glm::vec3 a = vert(&tile->verts[poly.verts[j] * 3]);
        const glm::vec3 b = vert(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
        // neis is 0 without a neighbour, the neighbour's index + 1 inside the tile, or has
        // DT_EXT_LINK set on a tile edge. In polygon 5 a value of 3 means polygon 2, which has
        // already drawn the shared edge.
        bool boundary = poly.neis[j] == 0;
        if (poly.neis[j] & DT_EXT_LINK) {
          // A tile edge is a wall only when no link crosses it.
          boundary = true;
          for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            if (tile->links[k].edge == j) boundary = false;
        } else if (!boundary && poly.neis[j] - 1 < i) {
          continue;  // the inner edge was drawn from the other side
        }
        auto& lines = boundary ? out.boundaryEdges : out.polygonEdges;
        lines.push_back(a);
        lines.push_back(b);
      }
    }
  }
}

NavStatus NavMesh::Save(std::vector<std::uint8_t>& out) const {
  out.clear();
  if (!_mesh) return NavStatus::Fail(NavStatusCode::BadData, "navigation bake: no mesh to save");
  const dtNavMesh* cm = _mesh;
  Put(out, kBakeMagic);
  Put(out, kBakeVersion);
  Put(out, _sourceHash);
  // A copy, because VisitSettings takes its settings by non-const reference.
  NavMeshBuildSettings s = _settings;
  VisitSettings(s, [&](auto& v) { Put(out, v); });
  const dtNavMeshParams* p = cm->getParams();
  Put(out, *p);
  Put(out, static_cast<std::uint32_t>(TileCount()));
  for (int i = 0; i < cm->getMaxTiles(); ++i) {
    const dtMeshTile* t = cm->getTile(i);
    if (!t || !t->header) continue;
    Put(out, static_cast<std::uint32_t>(t->dataSize));
    out.insert(out.end(), t->data, t->data + t->dataSize);
  }
  return NavStatus::Ok();
}

// Everything is parsed into locals and a separate mesh, so a bake refused before Install leaves
// the current mesh in place.
NavStatus NavMesh::Load(std::span<const std::uint8_t> data, std::uint64_t expectedSourceHash) {
  auto bad = [](std::string d) { return NavStatus::Fail(NavStatusCode::BadData, "navigation bake: " + d); };
  Reader r{data};
  std::uint32_t magic = 0, version = 0, tiles = 0;
  std::uint64_t hash = 0;
  NavMeshBuildSettings s;
  dtNavMeshParams params{};
  if (!r.Get(magic) || magic != kBakeMagic) return bad("not a navigation mesh (magic)");
  if (!r.Get(version) || version != kBakeVersion)
    return bad("version " + std::to_string(version) + ", expected " + std::to_string(kBakeVersion));
  if (!r.Get(hash)) return bad("truncated header");
  if (expectedSourceHash != 0 && hash != expectedSourceHash)
    return bad("made from different level geometry");
  bool ok = true;
  // After the first failed read `ok` stops the remaining ones, so no field is filled from the
  // wrong offset.
  VisitSettings(s, [&](auto& v) { ok = ok && r.Get(v); });
  if (!ok || !r.Get(params) || !r.Get(tiles)) return bad("truncated header");
  if (params.maxTiles <= 0 || tiles > static_cast<std::uint32_t>(params.maxTiles))
    return bad("tile count out of range");

  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return bad("invalid mesh parameters");
  }
  for (std::uint32_t i = 0; i < tiles; ++i) {
    std::uint32_t size = 0;
    // Compares against the bytes left and not r.at + size, so a huge size can't overflow the sum.
    if (!r.Get(size) || size == 0 || data.size() - r.at < size) {
      dtFreeNavMesh(mesh);
      return bad("truncated tile " + std::to_string(i));
    }
    // Must come from dtAlloc: DT_TILE_FREE_DATA lets the mesh release the block with dtFree.
    auto* blob = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    std::memcpy(blob, data.data() + r.at, size);
    r.at += size;
    const dtStatus st = mesh->addTile(blob, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr);
    if (dtStatusFailed(st)) {
      // A rejected tile's block still belongs to us; tiles added earlier are freed with the mesh.
      dtFree(blob);
      dtFreeNavMesh(mesh);
      return bad("tile " + std::to_string(i) + " rejected by Detour" +
                 (dtStatusDetail(st, DT_WRONG_MAGIC)     ? " (magic)"
                  : dtStatusDetail(st, DT_WRONG_VERSION) ? " (version)"
                                                         : ""));
    }
  }
  if (r.at != data.size()) {
    dtFreeNavMesh(mesh);
    return bad("trailing bytes after the last tile");
  }
  // Stores the hash read from the bake, so the real source is known even when the caller accepted
  // any.
  return Install(mesh, s, hash);
}

}  // namespace df
