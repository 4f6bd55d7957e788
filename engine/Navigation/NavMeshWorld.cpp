/*
 * Turns floor surfaces and carved obstacles into a Recast/Detour navmesh, answers path and
 * position queries on it, and steps the agent crowd. Rebuild rasterizes the surfaces tile by tile
 * into a tile cache, which keeps the uncut floor layers; carving then sends obstacle pieces to
 * that cache, and the cache rebuilds the affected navmesh tiles. Building is lazy: changes mark
 * the world dirty or show up as a new pose version, and the next query or frame rebuilds. Frame
 * relies on its order: mesh, moved obstacles, carving, replanning, joining agents, and the crowd
 * step last.
 */
#include "engine/Navigation/NavMeshWorld.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/geometric.hpp>

#include "engine/Core/Log.h"
#include "engine/Navigation/NavMesh.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Navigation/NavMeshObstacle.h"
#include "engine/Navigation/NavMeshPath.h"
#include "engine/Navigation/NavMeshSurface.h"
#include "engine/Navigation/detail/NavMeshWorldImpl.h"

namespace engine {

namespace detail {

// Stores layers as plain bytes: the tile cache demands a compressor, and this one copies, so a
// tile rebuild spends no time on unpacking.
dtStatus IdentityCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                      const int maxCompressedSize, int* compressedSize) {
  // Checked before the copy, so a short output buffer is never written and compressedSize keeps
  // its old value.
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus IdentityCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

// Runs for each tile the cache builds. Detour's query filter passes a polygon only if it shares a
// flag bit with the filter's include mask, so flag 0 closes null-area polygons to all searches,
// and 1 opens the rest.
void WalkableMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] != DT_TILECACHE_NULL_AREA ? 1 : 0;
}

// Tells whether a new shape is close enough to the carved one to leave the tiles alone. A change
// of kind, or of carving on or off, is never near, whatever the sizes.
bool CarveShape::Near(const CarveShape& o) const {
  if (carve != o.carve || capsule != o.capsule) return false;
  constexpr float kMove = 0.01f;                        // metres
  constexpr float kTurn = 0.5f * 3.14159265f / 180.0f;  // radians
  // remainder wraps the difference into half a turn either way: headings of 179.9 and -179.9
  // degrees differ by 0.2 degrees here, not 359.8, and count as near.
  float turn = std::fabs(std::remainder(yaw - o.yaw, 2.0f * 3.14159265f));
  glm::vec3 dh = glm::abs(half - o.half);
  return glm::length(center - o.center) < kMove && std::max({dh.x, dh.y, dh.z}) < kMove && turn < kTurn;
}

}  // namespace detail

namespace {

constexpr int kLayersPerTile = 4;      // floors stacked in one tile column (the campus has one)
constexpr int kRequestsPerBatch = 16;  // tile cache requests at once: 16 pieces × 4 tiles fit its 64 updates
constexpr float kTwoPi = 6.28318531f;

// Counts from an arbitrary start, so only the difference between two calls on the same thread
// means anything.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Recast objects must go back through their matching rcFree function. With these deleters
// unique_ptr does so on each early return of AddTileLayers.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

}  // namespace

// ---- Impl: build -------------------------------------------------------------------------

NavMeshWorld::Impl::Impl(Engine& e)
    : engine(e),
      pathScratch(kMaxQueryPath),
      cornerScratch(kMaxQueryPath * 3),
      cornerFlagScratch(kMaxQueryPath),
      cornerPolyScratch(kMaxQueryPath) {}

NavMeshWorld::Impl::~Impl() {
  DestroyNavMesh();
  // Components outlive nothing here (the engine destroys objects before systems), but a world
  // torn down early must not leave them pointing at it.
  for (NavMeshAgent* a : agents) {
    // With the back pointer cleared and the crowd index at -1, an agent no longer refers to this
    // world or to a crowd slot that is gone.
    a->_world = nullptr;
    a->_crowdIndex = -1;
    a->_joinPending = false;
  }
  for (NavMeshSurface* s : surfaces) s->_registered = false;
}

// Frees users before what they use: the crowd and the query hold pointers to the navmesh. The
// pointers are nulled, so calling it again, or after a half-finished setup, does no harm. Agents,
// surfaces and carve entries stay registered for the next build.
void NavMeshWorld::Impl::DestroyNavMesh() {
  if (crowd) dtFreeCrowd(crowd);
  if (query) dtFreeNavMeshQuery(query);
  if (tileCache) dtFreeTileCache(tileCache);
  if (navMesh) dtFreeNavMesh(navMesh);
  crowd = nullptr;
  query = nullptr;
  tileCache = nullptr;
  navMesh = nullptr;
  crowdCount = 0;
}

bool NavMeshWorld::Impl::ValidSettings() const {
  const NavMeshBuildSettings& s = settings;
  // Written as positive comparisons, so a NaN size fails too. The border is computed only when
  // this holds, which keeps a zero cellSize out of the division.
  const bool sizes = s.cellSize > 0 && s.cellHeight > 0 && s.agentRadius >= 0 && s.agentHeight > 0 &&
                     s.agentMaxClimb >= 0 && s.maxObstaclePieces > 0;
  // A tile with its border is at most 255 cells wide (the tile cache stores widths in a byte).
  const int border = sizes ? static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3 : 0;
  if (sizes && s.tileSize >= 16 && s.tileSize + 2 * border <= 255) return true;
  Log::Error("Navigation: NavMeshBuildSettings are out of range (sizes must be positive, tileSize 16 to " +
             std::to_string(255 - 2 * border) + " cells); no navmesh is built.");
  return false;
}

// Surfaces send no message when their transform moves; comparing pose versions here finds it out.
bool NavMeshWorld::Impl::OutOfDate() const {
  if (dirty) return true;
  for (const NavMeshSurface* s : surfaces)
    if (s->GetTransform().PoseVersion() != s->_builtPoseVersion) return true;
  return false;
}

// The answer comes from the navMesh pointer, not from Rebuild's result: an up-to-date mesh needs
// no rebuild, and after a failed one the pointer is null.
bool NavMeshWorld::Impl::EnsureBuilt() {
  if (OutOfDate()) Rebuild();
  return navMesh != nullptr;
}

// For callers that need agents in the crowd at once rather than at the next frame; without a
// navmesh the agents keep waiting.
void NavMeshWorld::Impl::EnsureReady() {
  if (EnsureBuilt()) JoinPendingAgents();
}

// Builds everything anew from the registered surfaces and obstacles. The old mesh goes first, so
// every failing exit leaves no navmesh rather than a stale one.
bool NavMeshWorld::Impl::Rebuild() {
  DestroyNavMesh();
  // Cleared up front, so this flag alone does not start another attempt after a build that fails.
  dirty = false;
  // Counts attempts: a build that then stops for bad settings or missing floor is included.
  ++buildCount;
  if (!ValidSettings()) return false;

  // Agents are placed again on the new mesh, keeping their destinations.
  for (NavMeshAgent* a : agents) {
    a->_crowdIndex = -1;
    a->_joinPending = true;
    a->_joinTriedPose = 0;
    anyPending = true;
  }
  // Carving starts over on the new tile cache (settings may have changed the pieces).
  for (auto it = carves.begin(); it != carves.end();) {
    detail::CarveEntry& e = it->second;
    // An entry without an owner lived on only to have its pieces removed from the old tile cache,
    // which is gone. Nothing in watched points at it, since ObstacleDisabled dropped that link.
    if (!e.owner) {
      it = carves.erase(it);
      continue;
    }
    // These refs belong to the destroyed cache and mean nothing to the new one, so they are
    // forgotten rather than removed.
    e.applied.clear();
    e.toRemove.clear();
    e.shape = ShapeOf(*e.owner);
    e.poseVersion = e.owner->GetTransform().PoseVersion();
    MakePieces(e.shape, e.pieces);
    e.nextPiece = 0;
    ++it;
  }
  carvePending = !carves.empty();
  // The new cache has no tiles waiting to be rebuilt, so SyncCarving may submit requests straight
  // away.
  cacheIdle = true;

  // Floor triangles: the top face of every surface box, wound so its normal points up.
  std::vector<float> verts;
  std::vector<int> tris;
  for (NavMeshSurface* s : surfaces) {
    Transform& t = s->GetTransform();
    // Recorded even for a surface skipped just below; otherwise OutOfDate would report it as moved
    // on each call and the mesh would be rebuilt every frame.
    s->_builtPoseVersion = t.PoseVersion();
    const glm::vec3 h = s->_size * 0.5f;
    // A face with almost no width or length has no usable area or normal. fabs lets negative sizes
    // through: they only mirror the corners, which the winding test below handles.
    if (std::fabs(h.x) < 1e-4f || std::fabs(h.z) < 1e-4f) continue;
    const glm::vec3 local[4] = {s->_center + glm::vec3(-h.x, h.y, -h.z), s->_center + glm::vec3(h.x, h.y, -h.z),
                                s->_center + glm::vec3(h.x, h.y, h.z), s->_center + glm::vec3(-h.x, h.y, h.z)};
    glm::vec3 w[4];
    for (int i = 0; i < 4; ++i) w[i] = t.TransformPoint(local[i]);
    const int base = static_cast<int>(verts.size() / 3);
    for (const glm::vec3& p : w) verts.insert(verts.end(), {p.x, p.y, p.z});
    // Recast takes a triangle as walkable by its normal's upward part. For an unturned box,
    // corners 0, 1, 2 run along +x then +z and their cross product points down, so the second
    // order is used; mirroring along one axis selects the first.
    const bool up = glm::cross(w[1] - w[0], w[2] - w[0]).y >= 0;
    if (up)
      tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  if (tris.empty()) return false;  // no floor: agents wait for one

  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), bmin, bmax);
  // Recast raises a flat floor to the voxel boundary above it: with the lowest floor just under a
  // boundary, it stays at its own height (within a millimetre) instead of up to a voxel higher.
  bmin[1] -= 1.0f + 0.99f * settings.cellHeight;
  // Room above the highest floor for an agent to stand, so the top of the volume does not cut into
  // the walkable space.
  bmax[1] += settings.agentHeight + 1.0f;
  const NavMeshBuildSettings& s = settings;
  // Shared with AddTileLayers, which places its tiles by it. With tileSize 48 and cells of 0.25 a
  // tile is 12 m wide, so a floor 30 m long takes ceil(2.5) = 3 tiles.
  tileWorldSize = static_cast<float>(s.tileSize) * s.cellSize;
  // Checked in doubles before any count becomes an int: far-apart or huge surfaces overflow them.
  if (std::string why;
      !FitsOneNavMesh(static_cast<double>(bmax[0]) - bmin[0], static_cast<double>(bmax[2]) - bmin[2], s, why)) {
    Log::Error("Navigation: the walkable surfaces together " + why + "; no navmesh is built.");
    return false;
  }
  // At least one tile, even where the floor has no extent along an axis, as with a face standing
  // upright.
  const int tw = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorldSize)));
  const int th = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorldSize)));

  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, bmin);
  tcp.cs = s.cellSize;
  tcp.ch = s.cellHeight;
  tcp.width = s.tileSize;
  tcp.height = s.tileSize;
  // The tile cache takes these three in world units, while AddTileLayers needs them in cells for
  // Recast.
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = 1.3f;
  tcp.maxTiles = tw * th * kLayersPerTile;
  // Counted in pieces, not obstacles: MakePieces may cut one obstacle into many.
  tcp.maxObstacles = s.maxObstaclePieces;

  dtNavMeshParams np{};
  dtVcopy(np.orig, bmin);
  np.tileWidth = tileWorldSize;
  np.tileHeight = tileWorldSize;
  // 32-bit polygon refs: tile bits + polygon bits leave at least 10 salt bits.
  const int tileBits =
      std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * kLayersPerTile)))), 14);
  // Example: 3 x 3 tiles of 4 layers are 36, rounded up to 64, which takes 6 bits; 16 bits are
  // left for polygons, 65536 per tile. The two always add up to 22 of the 32 bits.
  np.maxTiles = 1 << tileBits;
  np.maxPolys = 1 << (22 - tileBits);

  tileCache = dtAllocTileCache();
  navMesh = dtAllocNavMesh();
  query = dtAllocNavMeshQuery();
  // The chain stops at the first failure, so no init runs on a null pointer, and DestroyNavMesh
  // frees whichever of the three were allocated.
  if (!tileCache || !navMesh || !query ||
      dtStatusFailed(tileCache->init(&tcp, &tileAlloc, &compressor, &meshProcess)) ||
      dtStatusFailed(navMesh->init(&np)) || dtStatusFailed(query->init(navMesh, 4096))) {
    Log::Error("Navigation: could not set up the navmesh.");
    DestroyNavMesh();
    return false;
  }

  // This only stores floor layers in the tile cache; polygons appear when the cache builds a tile,
  // in the carving below or in the loop after it.
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) AddTileLayers(tx, ty, verts, tris, bmin, bmax);

  // Carve first, then build the tiles no obstacle touched: each tile is built once.
  SyncCarving(INT_MAX);
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      dtCompressedTileRef refs[kLayersPerTile];
      const int n = tileCache->getTilesAt(tx, ty, refs, kLayersPerTile);
      for (int i = 0; i < n; ++i) {
        const dtCompressedTile* tile = tileCache->getTileByRef(refs[i]);
        // A tile that carving has already put into the navmesh is found by its layer and left
        // alone.
        if (tile && !navMesh->getTileAt(tx, ty, tile->header->tlayer)) tileCache->buildNavMeshTile(refs[i], navMesh);
      }
    }

  RecreateCrowd(crowdCapacity);
  tilesChanged = false;  // every agent plans afresh when it joins
  return true;
}

// Runs the Recast steps for one tile column: rasterize, filter, compact, erode, split into layers,
// store. Any failed step leaves the column, or that one layer, without floor and the build goes
// on.
void NavMeshWorld::Impl::AddTileLayers(int tx, int ty, const std::vector<float>& verts, const std::vector<int>& tris,
                                       const float* worldMin, const float* worldMax) {
  const NavMeshBuildSettings& s = settings;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Each value rounds to the cautious side. With cells of 0.25, a height of 1.7 m needs 7 free
  // cells, a climb of 0.4 m allows only 1, and a radius of 0.4 m keeps 2 cells from edges.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;  // so erosion at tile seams sees the neighbours
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The volume reaches past the tile by the border on each side. Tile 1 of 12 m, counted from 0
  // with a border of 1.25 m, covers 10.75 to 25.25: 14.5 m, or 48 + 10 cells of 0.25.
  cfg.bmin[0] = worldMin[0] + static_cast<float>(tx) * tileWorldSize - border;
  cfg.bmin[1] = worldMin[1];
  cfg.bmin[2] = worldMin[2] + static_cast<float>(ty) * tileWorldSize - border;
  cfg.bmax[0] = worldMin[0] + static_cast<float>(tx + 1) * tileWorldSize + border;
  cfg.bmax[1] = worldMax[1];
  cfg.bmax[2] = worldMin[2] + static_cast<float>(ty + 1) * tileWorldSize + border;

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return;
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = static_cast<int>(tris.size() / 3);
  // Zero is Recast's null area. The marking call only raises triangles within the slope limit, so
  // steeper ones keep zero and are rasterized as ground nobody can walk on.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
    return;
  // Must come before the ledge filter: it can make spans walkable again, and run later it would
  // undo that filter's work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return;
  // Keeps agent centres a radius away from floor edges. Obstacles are not in the heightfield yet,
  // which is why MakePieces widens them by the same radius.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return;
  std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
  // Splits floors that lie above one another into separate layers and cuts the border off again.
  if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) return;

  // Floors beyond kLayersPerTile are dropped; the tile cache and the ref array in Rebuild are
  // sized for that many.
  for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // Fits in a byte: without its border a layer is tileSize cells wide, which ValidSettings keeps
    // below 256.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (dtStatusFailed(
            dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize)))
      continue;
    // The flag hands data to the tile cache, but only if the tile is added; after a failure it is
    // still ours to free.
    if (dtStatusFailed(tileCache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(data);
  }
}

// ---- Impl: carving -----------------------------------------------------------------------

detail::CarveShape NavMeshWorld::Impl::ShapeOf(const NavMeshObstacle& o) const {
  // Reduces an obstacle to a world-space upright shape. Of the rotation only the heading is kept,
  // so a tilted obstacle is cut as if it stood straight.
  const Transform& t = o.GetTransform();
  detail::CarveShape s;
  s.carve = o.Carving();
  s.capsule = o.Shape() == NavMeshObstacleShape::Capsule;
  s.center = t.TransformPoint(o.Center());
  const glm::vec3 scale = glm::abs(t.LossyScale());
  const glm::vec3 f = t.Rotation() * glm::vec3(0, 0, 1);
  // The heading of the local z axis on the ground: facing +x gives 90 degrees. An axis pointing
  // straight up or down has no heading, and 0 is used.
  s.yaw = (std::fabs(f.x) + std::fabs(f.z) > 1e-6f) ? std::atan2(f.x, f.z) : 0.0f;
  if (s.capsule) {
    // A cylinder cannot be elliptical, so the larger horizontal scale wins: radius 0.5 at scale
    // (2, 1, 3) becomes 1.5.
    const float r = std::fabs(o.Radius()) * std::max(scale.x, scale.z);
    s.half = {r, std::fabs(o.Height()) * scale.y * 0.5f, r};
  } else {
    s.half = glm::abs(o.Size() * scale) * 0.5f;
  }
  return s;
}

// Gives the number of pieces for a box and an upper bound for a wide capsule, whose outer strips
// are shorter. Example: with 12 m tiles the largest half size is 1.5, so a box of half size 3 with
// radius 0.4 needs ceil(3.4 / 1.5) = 3 cuts each way, 9 pieces. Keep it in step with MakePieces.
double NavMeshWorld::Impl::PieceCount(const detail::CarveShape& shape) const {
  if (!shape.carve) return 0;
  // As MakePieces cuts, in doubles: a huge obstacle must not overflow the counts.
  const double T = static_cast<double>(settings.tileSize) * settings.cellSize;
  const double maxHalf = T / 8.0;
  const double r = settings.agentRadius;
  auto cuts = [&](double half) { return std::max(1.0, std::ceil(half / maxHalf)); };
  double n;
  if (shape.capsule) {
    const double R = static_cast<double>(shape.half.x) + r;
    n = R <= 0.45 * T ? 1.0 : cuts(R) * cuts(R);
  } else {
    n = cuts(static_cast<double>(shape.half.x) + r) * cuts(static_cast<double>(shape.half.z) + r);
  }
  return std::isfinite(n) ? n : std::numeric_limits<double>::infinity();
}

// Cuts a shape into pieces the tile cache can take. The list is emptied first, so an obstacle that
// stops carving or is too large ends with none, and only its old pieces are removed.
void NavMeshWorld::Impl::MakePieces(const detail::CarveShape& shape, std::vector<detail::CarvePiece>& out) const {
  out.clear();
  if (!shape.carve) return;
  if (!(PieceCount(shape) <= settings.maxObstaclePieces)) {
    Log::Error("Navigation: an obstacle of " + std::to_string(2.0 * shape.half.x) + " x " +
               std::to_string(2.0 * shape.half.z) +
               " m would be cut into more pieces than NavMeshBuildSettings::maxObstaclePieces (" +
               std::to_string(settings.maxObstaclePieces) + "); it is not carved.");
    return;
  }
  const float T = static_cast<float>(settings.tileSize) * settings.cellSize;
  // Tiles are eroded before they are stored and never again after a cut, so the agent radius is
  // added to the pieces instead.
  const float r = settings.agentRadius;
  // An agent standing at floor height h fills [h, h + agentHeight]: it cannot stand where that
  // overlaps the obstacle, so the cut reaches agentHeight below the obstacle's bottom.
  const float bottom = shape.center.y - shape.half.y - settings.agentHeight;
  const float top = shape.center.y + shape.half.y;
  // Boxes are placed by their middle, the cylinder by its base. An obstacle from 0 to 2 m with
  // agents 2 m tall is cut from -2 to 2: middle 0, half height 2.
  const float midY = 0.5f * (bottom + top);
  const float halfY = 0.5f * (top - bottom);

  // The tile cache rebuilds at most 8 tiles per piece: pieces no wider than a quarter tile
  // (in any direction, after turning) touch at most 2 × 2.
  const float maxHalf = T / 8.0f;
  // Cuts a turned box into a grid of nx by nz smaller boxes that share its yaw.
  auto addBox = [&](glm::vec3 c, glm::vec3 h, float yaw) {
    const int nx = std::max(1, static_cast<int>(std::ceil(h.x / maxHalf)));
    const int nz = std::max(1, static_cast<int>(std::ceil(h.z / maxHalf)));
    // The box's own x and z axes on the ground. At a yaw of 90 degrees az is +x, which matches the
    // heading computed in ShapeOf.
    const glm::vec3 ax(std::cos(yaw), 0, -std::sin(yaw));
    const glm::vec3 az(std::sin(yaw), 0, std::cos(yaw));
    // Neighbouring pieces overlap by a cell so no seam is left walkable.
    const float px = h.x / static_cast<float>(nx) + (nx > 1 ? 0.5f * settings.cellSize : 0.0f);
    const float pz = h.z / static_cast<float>(nz) + (nz > 1 ? 0.5f * settings.cellSize : 0.0f);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < nz; ++j) {
        // Centres of equal slices. A half size of 3.4 in 3 slices gives -2.27, 0 and 2.27, each
        // slice 1.13 to either side plus half a cell of overlap.
        const float ox = -h.x + (2.0f * static_cast<float>(i) + 1.0f) * h.x / static_cast<float>(nx);
        const float oz = -h.z + (2.0f * static_cast<float>(j) + 1.0f) * h.z / static_cast<float>(nz);
        detail::CarvePiece p;
        p.center = c + ax * ox + az * oz;
        p.half = {px, h.y, pz};
        p.yaw = yaw;
        out.push_back(p);
      }
  };

  if (shape.capsule) {
    const float R = shape.half.x + r;
    // At most 0.9 of a tile across, so a single cylinder also touches no more than 2 x 2 tiles.
    if (R <= 0.45f * T) {
      detail::CarvePiece p;
      p.cylinder = true;
      p.center = {shape.center.x, bottom, shape.center.z};
      p.radius = R;
      p.height = top - bottom;
      out.push_back(p);
      return;
    }
    // Too wide for one cylinder: strips along x that together cover the disc.
    const int m = std::max(1, static_cast<int>(std::ceil(2.0f * R / (2.0f * maxHalf))));
    const float strip = 2.0f * R / static_cast<float>(m);
    for (int k = 0; k < m; ++k) {
      const float z0 = -R + static_cast<float>(k) * strip, z1 = z0 + strip;
      // The distance from the centre line to the nearest part of the strip, where the disc is
      // widest. For R = 6 and strips of 3, the one from -6 to -3 takes 3 and gets a half width of
      // sqrt(36 - 9) = 5.2, enough to cover the arc along its whole length.
      const float zNear = (z0 <= 0 && z1 >= 0) ? 0.0f : std::min(std::fabs(z0), std::fabs(z1));
      // Rounding can push the difference slightly below zero at the rim; max keeps the root from
      // becoming NaN.
      const float hx = std::sqrt(std::max(R * R - zNear * zNear, 0.0f));
      addBox({shape.center.x, midY, shape.center.z + 0.5f * (z0 + z1)}, {hx, halfY, 0.5f * strip}, 0.0f);
    }
    return;
  }
  addBox({shape.center.x, midY, shape.center.z}, {shape.half.x + r, halfY, shape.half.z + r}, shape.yaw);
}

// May find an entry left from an earlier disable that still has pieces to remove; the new pieces
// then wait behind those. The change is forced because nothing of this enabling has been carved
// yet, even if the shape is the same.
void NavMeshWorld::Impl::ObstacleEnabled(NavMeshObstacle& o) {
  detail::CarveEntry& e = carves[o.GetInstanceID()];
  // watched keeps a pointer to the entry, so carves must hold its elements at fixed addresses. The
  // owner test keeps an obstacle from being listed twice.
  if (!e.owner) watched.push_back({&o.GetTransform(), &e});
  e.owner = &o;
  ObstacleChanged(o, true);
}

// The entry outlives the obstacle while the tile cache still holds its pieces; SubmitCarveRequests
// erases it once they are handed back. If none were applied it goes at once.
void NavMeshWorld::Impl::ObstacleDisabled(NavMeshObstacle& o) {
  auto it = carves.find(o.GetInstanceID());
  if (it == carves.end()) return;
  detail::CarveEntry& e = it->second;
  // Has to happen before the entry can be erased and while its transform still exists, since
  // CheckMovedObstacles reads both each frame.
  std::erase_if(watched, [&e](const detail::WatchedObstacle& w) { return w.entry == &e; });
  e.owner = nullptr;
  e.toRemove.insert(e.toRemove.end(), e.applied.begin(), e.applied.end());
  e.applied.clear();
  e.pieces.clear();
  e.nextPiece = 0;
  if (e.toRemove.empty())
    carves.erase(it);
  else
    carvePending = true;
}

void NavMeshWorld::Impl::ObstacleChanged(NavMeshObstacle& o, bool force) {
  auto it = carves.find(o.GetInstanceID());
  if (it == carves.end()) return;
  detail::CarveEntry& e = it->second;
  // Stored before the nearness test, so a move too small to carve is not examined again every
  // frame.
  e.poseVersion = o.GetTransform().PoseVersion();
  detail::CarveShape shape = ShapeOf(o);
  // Compares with the shape last carved, not last seen, so slow drift adds up: at 0.004 m per
  // frame the third frame reaches 0.012 m and carves again.
  if (!force && shape.Near(e.shape)) return;
  e.shape = shape;
  // Pieces already in the cache cannot be moved, so they are queued for removal and new ones are
  // made. Earlier removals still waiting are kept.
  e.toRemove.insert(e.toRemove.end(), e.applied.begin(), e.applied.end());
  e.applied.clear();
  MakePieces(e.shape, e.pieces);
  e.nextPiece = 0;
  carvePending = true;
}

// The pose comparison keeps resting obstacles cheap. ObstacleChanged leaves watched itself alone,
// so the loop's references stay valid.
void NavMeshWorld::Impl::CheckMovedObstacles() {
  for (const detail::WatchedObstacle& w : watched)
    if (w.transform->PoseVersion() != w.entry->poseVersion) ObstacleChanged(*w.entry->owner, false);
}

// Drives the tile cache for at most maxTileBuilds updates. Frame passes a small number to spread
// the cost; Rebuild and Build pass INT_MAX and rely on the break at the end.
void NavMeshWorld::Impl::SyncCarving(int maxTileBuilds) {
  if (!tileCache || (cacheIdle && !carvePending)) return;
  // The tile cache takes new requests only once it has rebuilt the tiles of the previous ones,
  // and rebuilds one tile per update.
  for (int builds = 0; builds < maxTileBuilds; ++builds) {
    if (cacheIdle && carvePending) SubmitCarveRequests(kRequestsPerBatch);
    bool upToDate = false;
    tileCache->update(0, navMesh, &upToDate);
    cacheIdle = upToDate;
    // Makes Frame replan the agents, whose paths may run through tiles that were just replaced.
    tilesChanged = true;
    if (cacheIdle && !carvePending) break;
  }
}

// Hands waiting removals and pieces to the tile cache, at most budget of them. The pending flag is
// worked out afresh from the entries, so whatever does not fit is taken up by the next batch.
void NavMeshWorld::Impl::SubmitCarveRequests(int budget) {
  carvePending = false;
  for (auto it = carves.begin(); it != carves.end();) {
    detail::CarveEntry& e = it->second;
    while (!e.toRemove.empty() && budget > 0) {
      const dtStatus st = tileCache->removeObstacle(e.toRemove.back());
      // This status means the request queue is full: the ref stays in the list and the batch ends.
      // After any other result it is dropped.
      if (dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        budget = 0;
        break;
      }
      e.toRemove.pop_back();
      --budget;
    }
    // An obstacle's new pieces wait until all its old ones have been handed in for removal.
    while (e.toRemove.empty() && e.nextPiece < e.pieces.size() && budget > 0) {
      const detail::CarvePiece& p = e.pieces[e.nextPiece];
      dtObstacleRef ref = 0;
      dtStatus st;
      const float c = std::fabs(std::cos(p.yaw)), s = std::fabs(std::sin(p.yaw));
      if (p.cylinder) {
        st = tileCache->addObstacle(&p.center.x, p.radius, p.height, &ref);
      } else if (s < 1e-3f || c < 1e-3f) {  // axis aligned: the exact box
        // Near 90 or 270 degrees the x and z half sizes swap: (2, 1, 0.5) covers (0.5, 1, 2) in
        // world axes.
        const glm::vec3 h = s < 1e-3f ? p.half : glm::vec3(p.half.z, p.half.y, p.half.x);
        const glm::vec3 lo = p.center - h, hi = p.center + h;
        st = tileCache->addBoxObstacle(&lo.x, &hi.x, &ref);
      } else {
        st = tileCache->addBoxObstacle(&p.center.x, &p.half.x, p.yaw, &ref);
      }
      if (dtStatusFailed(st)) {
        // A full queue is temporary, so nextPiece stays put and the piece is tried again later.
        if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
          budget = 0;
          break;
        }
        if (!warnedPieces) {
          Log::Warning("Navigation: more carved obstacle pieces than NavMeshBuildSettings::maxObstaclePieces (" +
                       std::to_string(settings.maxObstaclePieces) + "); some obstacles are not cut out.");
          warnedPieces = true;
        }
        // Stepping past a refused piece matters: left pending, it would keep SyncCarving(INT_MAX)
        // from ever finishing.
        ++e.nextPiece;
        continue;
      }
      e.applied.push_back(ref);
      ++e.nextPiece;
      --budget;
    }
    if (e.Pending()) carvePending = true;
    // Only a disabled obstacle with nothing applied and nothing waiting is forgotten.
    if (!e.owner && !e.Pending() && e.applied.empty())
      it = carves.erase(it);
    else
      ++it;
  }
}

// ---- Impl: queries -----------------------------------------------------------------------

bool NavMeshWorld::Impl::Snap(const glm::vec3& p, const float* halfExtents, dtPolyRef& ref, glm::vec3& onMesh) const {
  ref = 0;
  if (!query) return false;
  const dtStatus st = query->findNearestPoly(&p.x, halfExtents, &filter, &ref, &onMesh.x);
  // The search also reports success when the box holds no polygon, so the ref is what tells
  // whether one was found.
  return dtStatusSucceed(st) && ref != 0;
}

// findNearestPoly over the snap box picks the first polygon, in its own order, of the least
// "distance": zero for a polygon the point stands over within climb of its floor. The hint is
// that polygon, and so the answer, when the point is over it by a margin (no neighbour can
// touch the point and tie at zero), within climb, in a tile column of one floor (no polygon above
// or below to tie with), and the box reaches its vertices' heights: then the same polygon and
// the same point on it come out, for a fraction of the search (followers slide their
// destinations within one polygon frame after frame).
bool NavMeshWorld::Impl::SnapNear(const glm::vec3& p, dtPolyRef hint, dtPolyRef& ref, glm::vec3& onMesh) const {
  const float ext[3] = {kSnapExtent, kSnapExtent, kSnapExtent};
  if (!query) return Snap(p, ext, ref, onMesh);
  constexpr float kInsideMargin = 1e-3f;  // metres: far beyond the rounding of the polygon tests
  constexpr float kHeightSlack = 0.01f;   // metres: the box's reach in y, kept clear of its edge
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // Room for two is enough, since the test only asks whether the column holds exactly one tile.
  const dtMeshTile* column[2];
  float h = 0;
  // A hint goes stale when carving replaces its tile; the ref check catches that before the
  // polygon is read. Each failed condition falls back to the full search, so a bad hint costs time
  // but not the answer.
  if (hint == 0 || !query->isValidPolyRef(hint, &filter) ||
      dtStatusFailed(navMesh->getTileAndPolyByRef(hint, &tile, &poly)) || poly->getType() != DT_POLYTYPE_GROUND ||
      navMesh->getTilesAt(tile->header->x, tile->header->y, column, 2) != 1 ||
      dtStatusFailed(query->getPolyHeight(hint, &p.x, &h)) || std::fabs(p.y - h) - tile->header->walkableClimb > 0.0f)
    return Snap(p, ext, ref, onMesh);
  float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
  for (int i = 0, n = poly->vertCount; i < n; ++i) {
    const float* a = &tile->verts[poly->verts[i] * 3];
    const float* b = &tile->verts[poly->verts[(i + 1) % n] * 3];
    float t;
    // Negated so that a NaN distance also takes the full search, as does a point 0.0005 m from an
    // edge.
    if (!(dtDistancePtSegSqr2D(&p.x, a, b, t) > kInsideMargin * kInsideMargin)) return Snap(p, ext, ref, onMesh);
    low = std::min(low, a[1]);
    high = std::max(high, a[1]);
  }
  if (!(high >= p.y - kSnapExtent + kHeightSlack && low <= p.y + kSnapExtent - kHeightSlack))
    return Snap(p, ext, ref, onMesh);
  ref = hint;
  // The point stands over the polygon, so x and z stay and only the height is taken from the mesh.
  onMesh = {p.x, h, p.z};
  return true;
}

// Snaps both ends to the mesh, searches a corridor of polygons, then pulls it straight into
// corners. The path is cleared before any check, so a failure keeps no earlier corners. Carving
// still in progress is not finished here; Build does that.
bool NavMeshWorld::Impl::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
  path.Clear();
  if (!EnsureBuilt()) return false;
  const float ext[3] = {kSnapExtent, kSnapExtent, kSnapExtent};
  dtPolyRef startRef, endRef;
  glm::vec3 start, end;
  if (!Snap(from, ext, startRef, start) || !Snap(to, ext, endRef, end)) return false;
  int n = 0;
  const dtStatus st =
      query->findPath(startRef, endRef, &start.x, &end.x, &filter, pathScratch.data(), &n, kMaxQueryPath);
  if (dtStatusFailed(st) || n == 0) return false;
  // Detour succeeds even when the goal cannot be reached and then ends at the polygon nearest to
  // it, so the last polygon shows whether the path is complete.
  const bool partial = pathScratch[static_cast<std::size_t>(n - 1)] != endRef;
  // Moves the end onto the last polygon reached, so the corners stop where the corridor does.
  if (partial) query->closestPointOnPoly(pathScratch[static_cast<std::size_t>(n - 1)], &end.x, &end.x, nullptr);
  int nc = 0;
  if (dtStatusFailed(query->findStraightPath(&start.x, &end.x, pathScratch.data(), n, cornerScratch.data(),
                                             cornerFlagScratch.data(), cornerPolyScratch.data(), &nc, kMaxQueryPath)))
    return false;
  path._corners.resize(static_cast<std::size_t>(nc));
  for (int i = 0; i < nc; ++i) {
    const float* v = &cornerScratch[static_cast<std::size_t>(i) * 3];
    path._corners[static_cast<std::size_t>(i)] = {v[0], v[1], v[2]};
  }
  path._status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMeshWorld::Impl::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
  hit = NavMeshHit{};
  // Rejects negative and NaN distances before a rebuild can be triggered.
  if (!(maxDistance >= 0) || !EnsureBuilt()) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref;
  glm::vec3 onMesh;
  if (!Snap(position, ext, ref, onMesh)) return false;
  const float d = glm::length(onMesh - position);
  // The search box reaches farther at its corners than maxDistance: with 2 m, a point off by 1.5 m
  // along both x and z lies 2.12 m away and is refused. The small slack absorbs rounding.
  if (d > maxDistance + 1e-4f) return false;
  hit.Position = onMesh;
  hit.Distance = d;
  hit.Hit = true;
  return true;
}

// ---- NavMeshWorld ------------------------------------------------------------------------

NavMeshWorld::NavMeshWorld(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {}

// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
NavMeshWorld::~NavMeshWorld() = default;

void NavMeshWorld::Frame(float dt, float /*unscaledDt*/) {
  Impl& m = *_impl;
  if (!m.EnsureBuilt()) return;
  m.CheckMovedObstacles();
  // At least one update per frame, so a setting of zero cannot stall carving for good.
  m.SyncCarving(std::max(1, m.settings.maxTileRebuildsPerFrame));
  if (m.tilesChanged) m.ReplanAfterCarving();
  m.FollowMovedTransforms();
  m.JoinPendingAgents();
  // While time stands still, mesh, carving and joining have still been kept up above; only the
  // crowd is not moved.
  if (dt <= 0 || !m.crowd || m.crowdCount == 0) return;
  for (NavMeshAgent* a : m.agents)
    if (a->_crowdIndex >= 0) m.BeforeCrowdUpdate(*a, dt);
  if (m.timeCrowd) {
    // The thread's CPU time, not the wall clock: on a busy machine the figure stays this work's.
    const double start = ThreadSeconds();
    m.crowd->update(dt, nullptr);
    m.crowdSeconds += ThreadSeconds() - start;
  } else {
    m.crowd->update(dt, nullptr);
  }
  if (!m.held.empty()) m.RestoreHeldPaths();
  for (NavMeshAgent* a : m.agents)
    if (a->_crowdIndex >= 0) m.AfterCrowdUpdate(*a, dt);
}

// Checks a floor's extent against the tile limit using nothing but its arguments. Example: 30 x 50
// m with 12 m tiles needs 3 x 5 = 15 tiles. The text in why is written only on failure.
bool NavMeshWorld::FitsOneNavMesh(double width, double length, const NavMeshBuildSettings& settings, std::string& why) {
  // Ties the limit to the 14-bit cap in Rebuild: a floor that passes here always has enough tile
  // refs.
  static_assert(kMaxTiles * kLayersPerTile <= (1 << 14), "tile refs take at most 14 bits of a polygon ref");
  const double tile = static_cast<double>(settings.tileSize) * settings.cellSize;
  auto metres = [](double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return std::string(buffer);
  };
  if (!std::isfinite(width) || !std::isfinite(length) || !(tile > 0)) {
    why = "span a size that is not a finite number of metres";
    return false;
  }
  const double tiles =
      std::max(1.0, std::ceil(std::fabs(width) / tile)) * std::max(1.0, std::ceil(std::fabs(length) / tile));
  if (tiles <= kMaxTiles) return true;
  // The side of the largest square that fits, rounded down to whole tiles, as an example for the
  // message.
  const double side = std::floor(std::sqrt(static_cast<double>(kMaxTiles))) * tile;
  char count[32];
  std::snprintf(count, sizeof count, "%.0f", tiles);
  why = "span " + metres(std::fabs(width)) + " x " + metres(std::fabs(length)) + " m, which needs " + count +
        " tiles of " + metres(tile) + " m; a navmesh holds at most " + std::to_string(kMaxTiles) +
        " tiles (for example " + metres(side) + " x " + metres(side) +
        " m; larger tiles need a larger tileSize or cellSize)";
  return false;
}

// Only stores the settings; the next call that needs the mesh rebuilds it, so several changes in a
// row cost one build.
void NavMeshWorld::SetBuildSettings(const NavMeshBuildSettings& settings) {
  _impl->settings = settings;
  _impl->dirty = true;
}

void NavMeshWorld::MarkDirty() { _impl->dirty = true; }

// Unlike the other entry points it also finishes all waiting carving, so on true the mesh has the
// queued obstacles cut out without waiting for more frames.
bool NavMeshWorld::Build() {
  if (!_impl->EnsureBuilt()) return false;
  _impl->SyncCarving(INT_MAX);
  return true;
}

const NavMeshBuildSettings& NavMeshWorld::BuildSettings() const { return _impl->settings; }
// Not a plain getter: it rebuilds first if anything changed, and so may take as long as a build.
bool NavMeshWorld::HasNavMesh() { return _impl->EnsureBuilt(); }
int NavMeshWorld::BuildCount() const { return _impl->buildCount; }
int NavMeshWorld::AgentCount() const { return static_cast<int>(_impl->agents.size()); }

bool NavMeshWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
  return _impl->CalculatePath(from, to, path);
}

bool NavMeshWorld::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
  return _impl->SamplePosition(position, maxDistance, hit);
}

// Resets the total whether switching on or off, so read CrowdSeconds before turning the
// measurement off.
void NavMeshWorld::MeasureCrowdTime(bool on) {
  _impl->timeCrowd = on;
  _impl->crowdSeconds = 0;
}

double NavMeshWorld::CrowdSeconds() const { return _impl->crowdSeconds; }

}  // namespace engine
