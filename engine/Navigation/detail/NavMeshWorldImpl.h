#pragma once
// Internals of NavMeshWorld shared by the navigation sources only: it pulls in Recast/Detour.
//
// The navmesh is a Detour tile cache: each tile's voxelised floor is kept, and carving marks
// obstacle pieces on it and rebuilds the touched tiles. Agents are a dtCrowd; their paths are
// planned at once (SetDestination) and handed to the crowd's corridors, so nothing waits for
// the crowd's path queue except its own replans after carving.

#include <cstdint>
#include <map>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/Navigation/NavMeshWorld.h"

namespace engine {

class Transform;

namespace detail {

// Tiles stay uncompressed: memory is small for a campus, and a tile rebuild skips a decompress.
struct IdentityCompressor final : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override;
};

// Every polygon the tile cache makes is walkable: flag 1 (the default filter rejects flag 0).
struct WalkableMeshProcess final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

// One piece handed to the tile cache: a box turned by `yaw` about y, or an upright cylinder.
struct CarvePiece {
  bool cylinder = false;
  glm::vec3 center{0.0f};  // box centre; cylinder: centre of its base
  glm::vec3 half{0.0f};    // box half extents
  float yaw = 0;           // radians, +z turned toward +x
  float radius = 0;        // cylinder
  float height = 0;        // cylinder
};

// What an obstacle cuts, in world space; compared to tell a real move from a pose bump.
struct CarveShape {
  bool carve = false;
  bool capsule = false;
  glm::vec3 center{0.0f};
  glm::vec3 half{0.0f};  // capsule: radius, half height, radius
  float yaw = 0;
  bool operator==(const CarveShape&) const = default;
  bool Near(const CarveShape& o) const;
};

struct CarveEntry {
  NavMeshObstacle* owner = nullptr;  // null once the obstacle is disabled: only the removal is left
  CarveShape shape;
  unsigned long long poseVersion = 0;
  std::vector<CarvePiece> pieces;       // to cut
  std::size_t nextPiece = 0;            // pieces[0, nextPiece) were handed to the tile cache
  std::vector<dtObstacleRef> applied;   // in the tile cache
  std::vector<dtObstacleRef> toRemove;  // to take out of the tile cache
  bool Pending() const { return nextPiece < pieces.size() || !toRemove.empty(); }
};

// An enabled obstacle's entry beside the transform it is placed by: the per-frame check for
// moves reads these in a row instead of walking the entry map and each owner's object.
struct WatchedObstacle {
  const Transform* transform = nullptr;
  CarveEntry* entry = nullptr;  // std::map entries stay put; an owned entry is never erased
};

// An agent walking on at its last planned velocity through one crowd update: the crowd is told to
// walk it at that velocity, which makes it drop its path; the path is kept here and put back.
struct HeldAgent {
  NavMeshAgent* agent = nullptr;
  std::size_t firstPoly = 0;  // its corridor's polygons, in NavMeshWorld::Impl::heldPolys
  int polyCount = 0;
  float corridorEnd[3] = {0, 0, 0};
  float targetPos[3] = {0, 0, 0};
  bool partial = false;
};

}  // namespace detail

struct NavMeshWorld::Impl {
  static constexpr int kMaxPath = 256;               // polygons of an agent's path: the crowd's corridors hold as many
  static constexpr int kMaxQueryPath = 2048;         // polygons, and corners, of a calculated path
  static constexpr float kSnapExtent = 2.0f;         // metres searched around a point to put it on the mesh
  static constexpr float kArrivalTolerance = 0.05f;  // metres beyond the stopping distance
  static constexpr float kWarpThreshold = 0.01f;     // metres a transform may drift before a warp
  static constexpr float kPushTolerance =
      0.1f;  // metres an arrived agent may be pushed before its own destination plans again
  static constexpr float kCrowdMaxAgentRadius = 1.0f;
  static constexpr int kInitialCrowdCapacity = 256;

  explicit Impl(Engine& engine);
  ~Impl();

  // ---- build ----
  bool ValidSettings() const;
  bool OutOfDate() const;
  bool EnsureBuilt();  // true when a navmesh exists
  void EnsureReady();  // built, and pending agents placed
  bool Rebuild();
  void DestroyNavMesh();
  void AddTileLayers(int tx, int ty, const std::vector<float>& verts, const std::vector<int>& tris,
                     const float* worldMin, const float* worldMax);

  // ---- carving ----
  void ObstacleEnabled(NavMeshObstacle& o);
  void ObstacleDisabled(NavMeshObstacle& o);
  void ObstacleChanged(NavMeshObstacle& o, bool force);
  detail::CarveShape ShapeOf(const NavMeshObstacle& o) const;
  void MakePieces(const detail::CarveShape& shape, std::vector<detail::CarvePiece>& out) const;
  /// How many pieces MakePieces cuts `shape` into (infinity when past any count).
  double PieceCount(const detail::CarveShape& shape) const;
  void CheckMovedObstacles();
  void SyncCarving(int maxTileBuilds);
  void SubmitCarveRequests(int budget);

  // ---- agents ----
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  void JoinPendingAgents();
  void TryJoin(NavMeshAgent& a);
  void RecreateCrowd(int capacity);
  dtCrowdAgentParams MakeParams(const NavMeshAgent& a) const;
  const dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) const;
  dtCrowdAgent* EditableCrowdAgent(const NavMeshAgent& a);
  bool PlanPath(NavMeshAgent& a, const glm::vec3& target);
  bool SetDestination(NavMeshAgent& a, const glm::vec3& target);
  void ResetPath(NavMeshAgent& a);
  bool Warp(NavMeshAgent& a, const glm::vec3& position, bool byCode);  // byCode: the transform was moved
  void StopMotion(NavMeshAgent& a);
  float RemainingDistance(NavMeshAgent& a);
  static float CornerDistanceToEnd(const dtCrowdAgent& ag);
  void BeforeCrowdUpdate(NavMeshAgent& a, float dt);
  /// With a planning rate, whether the agent walks on at its last planned velocity this frame.
  bool HoldsVelocity(NavMeshAgent& a, float dt);
  void HoldVelocity(NavMeshAgent& a, dtCrowdAgent& ag);
  void RestoreHeldPaths();
  void AfterCrowdUpdate(NavMeshAgent& a, float dt);
  void FollowMovedTransforms();
  void ReplanAfterCarving();

  // ---- queries ----
  bool Snap(const glm::vec3& p, const float* halfExtents, dtPolyRef& ref, glm::vec3& onMesh) const;
  /// Snap within kSnapExtent, with `hint` the polygon the point is likely over (0: none); the same
  /// result as Snap, found faster when the hint holds.
  bool SnapNear(const glm::vec3& p, dtPolyRef hint, dtPolyRef& ref, glm::vec3& onMesh) const;
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
  bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);

  Engine& engine;
  NavMeshBuildSettings settings;
  bool dirty = true;
  int buildCount = 0;

  // Components in the order they were enabled.
  std::vector<NavMeshSurface*> surfaces;
  std::vector<NavMeshAgent*> agents;
  bool anyPending = false;  // an agent may wait to join the crowd (set wherever one starts waiting)
  std::map<std::uint64_t, detail::CarveEntry> carves;  // by obstacle instance id
  std::vector<detail::WatchedObstacle> watched;        // the entries with an owner
  bool carvePending = false;
  bool cacheIdle = true;
  bool tilesChanged = false;  // carving rebuilt tiles since agents last replanned
  bool warnedPieces = false;

  detail::IdentityCompressor compressor;
  detail::WalkableMeshProcess meshProcess;
  dtTileCacheAlloc tileAlloc;
  dtQueryFilter filter;
  dtNavMesh* navMesh = nullptr;
  dtTileCache* tileCache = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = kInitialCrowdCapacity;
  int crowdCount = 0;
  float tileWorldSize = 0;
  bool timeCrowd = false;   // benchmarks: wall time of the crowd's own update is kept
  double crowdSeconds = 0;  // ... summed over the Frames since it was switched on

  // Scratch, reused so that steady frames allocate nothing.
  std::vector<dtPolyRef> pathScratch;
  std::vector<float> cornerScratch;
  std::vector<unsigned char> cornerFlagScratch;
  std::vector<dtPolyRef> cornerPolyScratch;
  std::vector<detail::HeldAgent> held;  // this frame's agents walking on at a held velocity
  std::vector<dtPolyRef> heldPolys;
};

}  // namespace engine
