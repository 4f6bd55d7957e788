#pragma once
// The navigation of one engine: builds the navmesh from every enabled NavMeshSurface, carves the
// enabled NavMeshObstacles out of it and moves the NavMeshAgents as a crowd. Get it with
// Engine::System<NavMeshWorld>(); the components find it themselves.
//
// The navmesh is built on demand: after surfaces were added, removed, moved or resized, the next
// query or the next Frame rebuilds it (so a scene load builds it once, after all its surfaces
// woke). Obstacle changes re-carve only the tiles they touch, a few per frame.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/Core/Engine.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class NavMeshPath;
struct NavMeshHit;

/// How the navmesh is voxelised; one agent size for every agent (their own radius only spaces
/// them apart from each other).
struct NavMeshBuildSettings {
  float agentRadius = 0.4f;          ///< Clearance kept from floor edges and carved obstacles, metres.
  float agentHeight = 2.0f;          ///< Headroom needed to pass under something, metres.
  float agentMaxClimb = 0.3f;        ///< Highest step walked up, metres.
  float agentMaxSlope = 45.0f;       ///< Steepest walkable floor, degrees.
  float cellSize = 0.1f;             ///< Horizontal voxel edge, metres.
  float cellHeight = 0.05f;          ///< Vertical voxel edge, metres.
  int tileSize = 64;                 ///< Tile edge in cells (6.4 m: a 60 × 50 m campus is 10 × 8 tiles).
  int maxObstaclePieces = 2048;      ///< Carved pieces at once (a long box is cut into several).
  int maxTileRebuildsPerFrame = 16;  ///< Tiles re-carved per Frame after obstacle changes.
};

class NavMeshWorld final : public EngineSystem {
 public:
  /// The most tiles (each tileSize × cellSize metres square) one navmesh holds.
  static constexpr int kMaxTiles = 4096;
  /// Whether a walkable area spanning `width` × `length` metres (x, z) fits one navmesh built
  /// with `settings`. When it does not (or a span is not finite), `why` names the limit.
  static bool FitsOneNavMesh(double width, double length, const NavMeshBuildSettings& settings, std::string& why);

  explicit NavMeshWorld(Engine& engine);
  ~NavMeshWorld() override;
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  int Order() const override { return 200; }
  /// Rebuilds when out of date, re-carves changed obstacles, then (only when dt > 0) moves the
  /// agents by dt of game time and writes their positions (and rotations) to their transforms.
  void Frame(float dt, float unscaledDt) override;

  // ---- commands ----
  /// New settings rebuild the navmesh at the next query or Frame.
  void SetBuildSettings(const NavMeshBuildSettings& settings);
  /// Forces a rebuild at the next query or Frame.
  void MarkDirty();
  /// Builds now when out of date and applies every pending carve at once; false when there is
  /// no walkable surface.
  bool Build();

  // ---- queries (each builds first when out of date) ----
  const NavMeshBuildSettings& BuildSettings() const;
  bool HasNavMesh();
  /// How many times the navmesh was built since this world exists.
  int BuildCount() const;
  /// Agents enabled right now (on the navmesh or waiting to get on it).
  int AgentCount() const;
  /// Corners from `from` to `to`, both snapped to the navmesh (within 2 m); false and
  /// PathInvalid when either is off the mesh. An unreachable `to` gives a PathPartial path to
  /// the reachable point nearest to it.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
  /// The navmesh point nearest to `position` within `maxDistance` metres.
  bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);

  // ---- for benchmarks: the crowd's own share of a frame ----
  /// Starts (from zero) or stops summing the CPU time of the crowd's update (Detour's steering
  /// and avoidance, without this world's work around it). Play is the same either way.
  void MeasureCrowdTime(bool on);
  /// Seconds summed since MeasureCrowdTime(true).
  double CrowdSeconds() const;

  struct Impl;

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  friend class NavMeshSurface;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
