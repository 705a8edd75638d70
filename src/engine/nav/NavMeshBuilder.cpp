/*
 * Turns level triangles into a tiled Detour mesh by running Recast's voxel pipeline once per tile.
 * Build checks the input, classifies the triangles, lays out the tile grid and lets several
 * threads call BuildTile, which only read the shared input and write to their own slots. Back on
 * the calling thread the tiles are added in index order and the finished mesh is passed to
 * NavMesh::Install. Tile data belongs to Build until Detour accepts it, and the mesh belongs to
 * Build until Install takes it.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "engine/core/UsableCores.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace df {

namespace {

// One deleter with an overload per Recast type, so RcPtr serves them all and the early returns in
// BuildTile free what was allocated.
struct RcFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcFree>;

NavStatus Fail(NavStatusCode c, std::string d) { return NavStatus::Fail(c, "navigation build: " + d); }

// Rounds up: 1 gives 0, 5 and 8 both give 3.
int Log2(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// The per-triangle Recast area: our area + 1 (Recast's 0 means unwalkable), or 0 when the
// triangle is steeper than the slope limit, faces down, or is marked not walkable.
void ClassifyTriangles(const NavGeometry& g, float maxSlope, std::vector<unsigned char>& out) {
  // Compared with the y part of the unit normal: a limit of 45 degrees gives about 0.707, and flat
  // ground has 1.
  const float minUp = std::cos(glm::radians(maxSlope));
  const auto& v = g.vertices();
  const auto& idx = g.indices();
  out.resize(g.TriangleCount());
  for (int t = 0; t < g.TriangleCount(); ++t) {
    const int area = g.areas()[t];
    if (area < 0 || area >= kNavMaxAreas) {
      out[t] = RC_NULL_AREA;
      continue;
    }
    const glm::vec3 a(v[idx[t * 3] * 3], v[idx[t * 3] * 3 + 1], v[idx[t * 3] * 3 + 2]);
    const glm::vec3 b(v[idx[t * 3 + 1] * 3], v[idx[t * 3 + 1] * 3 + 1], v[idx[t * 3 + 1] * 3 + 2]);
    const glm::vec3 c(v[idx[t * 3 + 2] * 3], v[idx[t * 3 + 2] * 3 + 1], v[idx[t * 3 + 2] * 3 + 2]);
    // The winding decides which way this normal points, so a floor wound the wrong way faces down
    // and is not walkable. A triangle without area has length 0 and is ruled out before the
    // division.
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    out[t] = (len > 0.0f && n.y / len > minUp) ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
  }
}

// Shared by the worker threads and only read. It holds pointers to Build's locals, which stay
// alive because Build joins the threads before it returns.
struct TileInput {
  const NavGeometry* geometry;
  const std::vector<unsigned char>* triAreas;
  const std::vector<glm::vec4>* triBoundsXZ;  // min x, min z, max x, max z per triangle
  const NavMeshBuildSettings* settings;
  glm::vec3 origin;
  float minY, maxY;
};

struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
};

// One tile of Recast's pipeline. Returns Ok with an empty TileData when nothing walkable
// lies in the tile.
NavStatus BuildTile(const TileInput& in, int tx, int tz, rcContext& ctx,
                    std::vector<int>& tris, std::vector<unsigned char>& areas, TileData& out) {
  const NavMeshBuildSettings& s = *in.settings;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Lengths become whole cells, rounded to the cautious side: headroom up (2 / 0.1 = 20), climb
  // down (0.4 / 0.1 = 4).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  // The small subtraction keeps rounding error from adding a cell: 0.5 / 0.25 stays 2 even if the
  // quotient comes out as 2.00001.
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  // The setting is a side length in metres, Recast wants an area in cells: 2 m at 0.25 is 8 cells,
  // so 64.
  cfg.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(rcSqr(s.mergeRegionSize / cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Extra cells around the tile let erosion and region building see the geometry next door, so
  // that neighbouring tiles meet at their shared edge. With radius 2 the border is 5 cells and the
  // grid 128 + 10 = 138 wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  // Build computes the same size for Detour's grid from the same settings; if the two differed,
  // tiles would not line up.
  const float tileWorld = cfg.tileSize * cfg.cs;
  const float border = cfg.borderSize * cfg.cs;
  // By default tile 1 covers 32 to 64 m from the origin, and with its 1.25 m border 30.75 to
  // 65.25.
  cfg.bmin[0] = in.origin.x + tx * tileWorld - border;
  cfg.bmin[1] = in.minY;
  cfg.bmin[2] = in.origin.z + tz * tileWorld - border;
  cfg.bmax[0] = in.origin.x + (tx + 1) * tileWorld + border;
  cfg.bmax[1] = in.maxY;
  cfg.bmax[2] = in.origin.z + (tz + 1) * tileWorld + border;

  // Only the triangles overlapping this tile (with its border) are rasterised.
  tris.clear();
  areas.clear();
  const auto& idx = in.geometry->indices();
  for (int t = 0; t < in.geometry->TriangleCount(); ++t) {
    const glm::vec4& b = (*in.triBoundsXZ)[t];
    // In the bounds x and z are the minimum and maximum x, y and w the minimum and maximum z.
    // Triangles that only touch the box are kept.
    if (b.x > cfg.bmax[0] || b.z < cfg.bmin[0] || b.y > cfg.bmax[2] || b.w < cfg.bmin[2]) continue;
    tris.insert(tris.end(), {idx[t * 3], idx[t * 3 + 1], idx[t * 3 + 2]});
    // One area per three indices: both lists must grow together, since Recast matches them by
    // position.
    areas.push_back((*in.triAreas)[t]);
  }
  // Emptied before the first return, because an Ok with null data is how Build recognises a tile
  // without surface.
  out = {};
  if (tris.empty()) return NavStatus::Ok();

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(NavStatusCode::BuildFailed, "out of memory for the heightfield");
  const auto& verts = in.geometry->vertices();
  if (!rcRasterizeTriangles(&ctx, verts.data(), in.geometry->VertexCount(), tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return Fail(NavStatusCode::BuildFailed, "rasterising failed");
  // This filter can make spans walkable, such as a low kerb, while the next two only take
  // walkability away, so it has to run first.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(NavStatusCode::BuildFailed, "compact heightfield failed");
  // Nothing below reads the heightfield, and freeing it now lowers the peak memory with several
  // tiles in progress.
  solid.reset();
  if (chf->spanCount == 0) return NavStatus::Ok();
  // Shrinks the walkable area by the agent's radius before regions are cut, so that an agent's
  // centre can stand anywhere on the result.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return Fail(NavStatusCode::BuildFailed, "erosion failed");
  // The region step reads the distance field stored in chf, so this must come before it.
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(NavStatusCode::BuildFailed, "distance field failed");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(NavStatusCode::BuildFailed, "regions failed");

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(NavStatusCode::BuildFailed, "contours failed");
  if (cset->nconts == 0) return NavStatus::Ok();
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(NavStatusCode::BuildFailed, "polygon mesh failed");
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(NavStatusCode::BuildFailed, "detail mesh failed");
  if (pmesh->npolys == 0) return NavStatus::Ok();
  // Recast lifts detail vertices one cell height above the span tops they were sampled
  // from; without undoing it every agent stands 10 cm above the floor.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
  if (pmesh->nverts >= 0xffff)
    return Fail(NavStatusCode::LevelTooLarge, "a tile has more than 65535 vertices; lower tileSize");

  // Poly flags carry one bit per area so an area mask is a Detour include filter.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Undoes the + 1 of ClassifyTriangles: area 3 arrives as 4, is stored as 3 and gets flag 8.
    // The flags have 16 bits, so only areas 0 to 15 can have one.
    const int area = pmesh->areas[i] - 1;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  // Detour's tile grid is x by y, and its second axis runs along world z.
  params.tileY = tz;
  params.tileLayer = 0;
  // Taken from the polygon mesh and not from cfg, whose bounds still include the border.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // Detour allocates the block and the caller has to free it or pass it on to a mesh.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size))
    return Fail(NavStatusCode::BuildFailed, "Detour refused tile data");
  return NavStatus::Ok();
}

}  // namespace

// Mixes the raw bytes of the settings into the geometry's hash, so a change in either makes an old
// bake stale. Padding bytes would make equal settings hash differently, which is why the struct
// may have none.
std::uint64_t NavMeshBuilder::SourceHash(const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
  std::uint64_t h = geometry.Hash();
  const auto* p = reinterpret_cast<const unsigned char*>(&settings);
  static_assert(sizeof(NavMeshBuildSettings) % 4 == 0, "no padding in the settings");
  for (std::size_t i = 0; i < sizeof(settings); ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h ? h : 1;  // 0 means "any source" to NavMesh::Load
}

// `out` is emptied first, so a failed build leaves no mesh behind, not even the previous one.
// `stats` is written only when the build gets as far as Install.
NavStatus NavMeshBuilder::Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                                NavMesh& out, NavBuildStats* stats) {
  const auto t0 = std::chrono::steady_clock::now();
  out.Clear();
  if (geometry.Empty())
    return Fail(NavStatusCode::EmptyGeometry, "no geometry (0 triangles): the level has no static colliders or walkable meshes");
  // The negated comparisons also refuse NaN, which a plain `<= 0` would let through.
  if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || settings.tileSize < 16 ||
      !(settings.agentRadius >= 0.0f) || !(settings.agentHeight > 0.0f))
    return Fail(NavStatusCode::InvalidGeometry, "settings out of range (cell size, tile size or agent size)");
  for (float f : geometry.vertices())
    if (!std::isfinite(f)) return Fail(NavStatusCode::InvalidGeometry, "a vertex coordinate is not finite");
  const int nv = geometry.VertexCount();
  // Must come before ClassifyTriangles and the bounds loop, which use the indices unchecked.
  for (std::size_t i = 0; i < geometry.indices().size(); ++i) {
    const int k = geometry.indices()[i];
    if (k < 0 || k >= nv)
      return Fail(NavStatusCode::InvalidGeometry,
                  "triangle " + std::to_string(i / 3) + " indexes vertex " + std::to_string(k) +
                      " of " + std::to_string(nv));
  }

  std::vector<unsigned char> triAreas;
  ClassifyTriangles(geometry, settings.agentMaxSlope, triAreas);
  if (std::none_of(triAreas.begin(), triAreas.end(), [](unsigned char a) { return a != RC_NULL_AREA; }))
    return Fail(NavStatusCode::NoWalkableSurface,
                "no walkable surface among " + std::to_string(geometry.TriangleCount()) +
                    " triangles (all steeper than " + std::to_string(int(settings.agentMaxSlope)) +
                    " degrees, facing down, or not walkable)");

  std::vector<glm::vec4> triBounds(geometry.TriangleCount());
  const auto& v = geometry.vertices();
  const auto& idx = geometry.indices();
  for (int t = 0; t < geometry.TriangleCount(); ++t) {
    // Starts inside out so the first vertex sets all four sides.
    glm::vec4 b(INFINITY, INFINITY, -INFINITY, -INFINITY);
    for (int k = 0; k < 3; ++k) {
      const int i = idx[t * 3 + k];
      b.x = std::min(b.x, v[i * 3]);
      b.y = std::min(b.y, v[i * 3 + 2]);
      b.z = std::max(b.z, v[i * 3]);
      b.w = std::max(b.w, v[i * 3 + 2]);
    }
    triBounds[t] = b;
  }

  const glm::vec3 bmin = geometry.boundsMin();
  const glm::vec3 bmax = geometry.boundsMax();
  const float tileWorld = settings.tileSize * settings.cellSize;
  // A level 100 m wide with 32 m tiles needs 3.125, so 4. The minimum of 1 covers geometry with no
  // extent on this axis.
  const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
  const int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
  const int tileBits = Log2(static_cast<unsigned>(tilesX * tilesZ));
  // At the default cell height of 0.1 the second limit allows 800 m between the lowest and highest
  // point.
  if (tileBits > 14 || (bmax.y - bmin.y) / settings.cellHeight > 8000.0f)
    return Fail(NavStatusCode::LevelTooLarge,
                "level of " + std::to_string(int(bmax.x - bmin.x)) + " x " + std::to_string(int(bmax.z - bmin.z)) +
                    " x " + std::to_string(int(bmax.y - bmin.y)) + " m needs too many tiles; raise tileSize or cellSize");

  dtNavMeshParams params{};
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  // Tile and polygon numbers share a 32-bit reference with a salt that Detour wants at least 10
  // bits wide, which leaves 22. 16 tiles take 4 bits and leave 18 for polygons; at the limit of 14
  // bits a tile can hold 256.
  params.maxPolys = 1 << (22 - tileBits);
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return Fail(NavStatusCode::BuildFailed, "could not initialise the tiled mesh");
  }

  // The voxel grid starts a hair above a whole metre: a floor at a multiple of the cell height
  // then lands just under a grid line instead of being rounded up a full cell by the float
  // error of clipping (agents would float 10 cm above it).
  TileInput in{&geometry, &triAreas, &triBounds, &settings, bmin,
               std::floor(bmin.y) - 1.0f + 0.05f * settings.cellHeight, bmax.y + settings.agentHeight};
  // Tiles are independent: build them on a few threads (each with its own Recast context
  // and scratch), then hand them to Detour in tile order so the result never depends on it.
  const int tileCount = tilesX * tilesZ;
  // Sized before the threads start and not resized after, so each worker can write its own index
  // without a lock.
  std::vector<TileData> tiles(tileCount);
  std::vector<NavStatus> results(tileCount);
  std::atomic<int> nextTile{0};
  auto work = [&] {
    rcContext ctx(false);
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // fetch_add gives each index to one worker only. Indices run along x first: with 4 tiles
    // across, index 6 is tile (2, 1).
    for (int i; (i = nextTile.fetch_add(1)) < tileCount;)
      results[i] = BuildTile(in, i % tilesX, i / tilesX, ctx, tris, areas, tiles[i]);
  };
  const int workers = std::clamp(UsableCores(), 1, std::min(8, tileCount));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread does a worker's share itself.
  for (int w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running (and this one) share the tiles
    }
  }
  work();
  // The results may be read only after this, once every worker has finished.
  for (std::thread& t : pool) t.join();

  // Picks the first failure in tile order, not in time, so the same input reports the same error.
  const auto failed = std::find_if(results.begin(), results.end(), [](const NavStatus& r) { return !r.ok(); });
  int built = 0;
  NavStatus error = failed != results.end() ? *failed : NavStatus::Ok();
  // Goes on after an error, because tiles not yet handed over must still be freed here. Those
  // already added are freed with the mesh.
  for (int i = 0; i < tileCount; ++i) {
    if (!tiles[i].data) continue;
    if (error.ok() && dtStatusSucceed(mesh->addTile(tiles[i].data, tiles[i].size, DT_TILE_FREE_DATA, 0, nullptr))) {
      ++built;
      continue;
    }
    if (error.ok())
      error = Fail(NavStatusCode::BuildFailed,
                   "Detour refused tile " + std::to_string(i % tilesX) + "," + std::to_string(i / tilesX));
    dtFree(tiles[i].data);
  }
  if (!error.ok()) {
    dtFreeNavMesh(mesh);
    return error;
  }
  // Reached when triangles were flat enough but filtering, erosion or the region size left nothing
  // of them.
  if (built == 0) {
    dtFreeNavMesh(mesh);
    return Fail(NavStatusCode::NoWalkableSurface,
                "no surface is large enough for an agent of radius " + std::to_string(settings.agentRadius) +
                    " and height " + std::to_string(settings.agentHeight));
  }
  // Install owns the mesh from here on, even if it fails, so there is no free after it.
  NavStatus st = out.Install(mesh, settings, SourceHash(geometry, settings));
  if (stats) {
    stats->tilesBuilt = built;
    stats->polygons = out.PolygonCount();
    stats->milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  return st;
}

}  // namespace df
