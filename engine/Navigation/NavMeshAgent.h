#pragma once
// A character walked over the navmesh by the crowd (students, workers). While enabled it is in
// the crowd, placed at its transform's position snapped to the navmesh; each frame the
// navigation writes its position (and, with UpdateRotation, its facing) to the transform. Code
// that moves the transform itself (by more than 1 cm) warps the agent there, and the transform
// stays exactly where the code put it until the agent walks. Disabling or deactivating takes it
// out of the crowd and forgets its path; the transform stays where it is.

#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class NavMeshWorld;

/// How carefully an agent steers around the other agents.
enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };
std::span<const std::string_view> EnumNames(ObstacleAvoidanceType);

class NavMeshAgent : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 public:
  void Load(FieldReader& reader) override;

  // ---- commands ----
  /// Walks to the navmesh point nearest to `target` (within 2 m). False, keeping the current
  /// path, when the agent is not on the navmesh or `target` is off it. An unreachable target
  /// walks to the reachable point nearest to it. Asking the same target again changes nothing,
  /// unless the agent had arrived and was pushed (or moved by code) off its spot since: then it
  /// walks back.
  bool SetDestination(const glm::vec3& target);
  /// Forgets the path and stops at once.
  void ResetPath();
  /// Stopped agents keep their path but do not move (velocity zero).
  void SetIsStopped(bool stopped);
  /// Replaces the current velocity; steering takes over again from it (at `Acceleration`).
  void SetVelocity(const glm::vec3& velocity);
  void SetSpeed(float metresPerSecond);
  void SetAngularSpeed(float degreesPerSecond);
  void SetAcceleration(float metresPerSecond2);
  void SetStoppingDistance(float metres);
  void SetAutoBraking(bool autoBraking);
  void SetRadius(float metres);
  void SetHeight(float metres);
  void SetObstacleAvoidanceType(ObstacleAvoidanceType type);
  /// The best quality this agent steers with, whatever quality is asked (see _maxObstacleAvoidanceType).
  void SetMaxObstacleAvoidanceType(ObstacleAvoidanceType type);
  void SetAvoidancePriority(int priority);
  void SetUpdateRotation(bool updateRotation);
  /// Plans the velocity around other agents `perSecond` times a second (0: every frame); see
  /// _velocityPlanningRate.
  void SetVelocityPlanningRate(float perSecond);
  /// Moves the agent to the navmesh point nearest to `position` (within 2 m) and its transform
  /// with it, keeping its destination; false (nothing moves) when that is off the navmesh.
  bool Warp(const glm::vec3& position);

  // ---- queries ----
  /// The destination snapped to the navmesh (the position when there is no path).
  glm::vec3 Destination() const;
  /// From SetDestination until ResetPath (kept after arriving).
  bool HasPath() const;
  /// Always false: paths are found at once.
  bool PathPending() const { return false; }
  /// Metres left along the path; at most StoppingDistance once arrived, 0 without a path.
  float RemainingDistance() const;
  bool IsStopped() const { return _isStopped; }
  glm::vec3 Velocity() const;
  /// The next corner of the path the agent steers toward (its position without a path).
  glm::vec3 SteeringTarget() const;
  bool IsOnNavMesh() const;
  float Speed() const { return _speed; }
  float AngularSpeed() const { return _angularSpeed; }
  float Acceleration() const { return _acceleration; }
  float StoppingDistance() const { return _stoppingDistance; }
  bool AutoBraking() const { return _autoBraking; }
  float Radius() const { return _radius; }
  float Height() const { return _height; }
  /// The quality asked; it steers at no better than MaxObstacleAvoidanceType.
  ObstacleAvoidanceType GetObstacleAvoidanceType() const { return _obstacleAvoidanceType; }
  ObstacleAvoidanceType MaxObstacleAvoidanceType() const { return _maxObstacleAvoidanceType; }
  int AvoidancePriority() const { return _avoidancePriority; }
  bool UpdateRotation() const { return _updateRotation; }
  float VelocityPlanningRate() const { return _velocityPlanningRate; }

 private:
  friend class NavMeshWorld;
  NavMeshWorld* Crowd() const { return _world; }  // null while disabled

  float _speed = 3.5f;             ///< Top walking speed, m/s (>= 0). Default 3.5.
  float _angularSpeed = 120.0f;    ///< Fastest turn toward the walking direction, degrees/s (>= 0). Default 120.
  float _acceleration = 8.0f;      ///< Fastest change of velocity, m/s² (>= 0). Default 8.
  float _stoppingDistance = 0.0f;  ///< Stops this far from the destination, metres (>= 0). Default 0.
  float _radius = 0.5f;            ///< Space kept from other agents, metres (>= 0.01). Default 0.5.
  float _height = 2.0f;            ///< Height for avoiding other agents, metres (>= 0.01). Default 2.
  bool _autoBraking = true;        ///< Slows down (at Acceleration) to stop at the destination. Default true.
  ObstacleAvoidanceType _obstacleAvoidanceType =
      ObstacleAvoidanceType::High;  ///< Steering quality around other agents. Default High.
  /// The best quality this kind of agent steers with: a quality asked above it (here or by the
  /// game as it plays) steers at this one, so a designer can make a crowd cheaper without
  /// touching the game's rules. None turns avoidance off. Default High (no limit).
  ObstacleAvoidanceType _maxObstacleAvoidanceType = ObstacleAvoidanceType::High;
  int _avoidancePriority =
      50;  ///< 0 (most important) to 99; kept for game code, the crowd treats all alike. Default 50.
  bool _updateRotation = true;  ///< Turns the transform toward the velocity. Default true.
  /// How many times a second the crowd plans this agent's velocity (steering toward its path and
  /// around the others); between plans it walks on at the velocity last planned, still pushed
  /// apart from agents it touches and kept on the navmesh. 0 (or at least the frame rate) plans
  /// every frame. Fewer plans cost less and react later. 0, or 1 to 1000. Default 0.
  float _velocityPlanningRate = 0.0f;

  // Crowd state, kept by the world.
  bool _isStopped = false;
  NavMeshWorld* _world = nullptr;  // the world it registered with while enabled; null while disabled
  int _crowdIndex = -1;            // slot in the crowd, -1 while not in it
  bool _joinPending = false;       // enabled, waiting to be placed on the navmesh
  bool _hasPath = false;
  bool _arrived = false;
  bool _partial = false;  // the path ends short of the destination (cut off)
  bool _warnedOffMesh = false;
  unsigned long long _joinTriedPose = 0;  // pose of the last failed placement
  glm::vec3 _requested{0.0f};             // the target as asked
  glm::vec3 _destination{0.0f};           // ... snapped to the navmesh
  glm::vec3 _arrivedAt{0.0f};             // crowd position when it arrived
  glm::vec3 _written{0.0f};               // transform position last written (or accepted from code)
  glm::vec3 _crowdPosition{0.0f};         // crowd position at that time: the transform follows its moves only
  unsigned long long _writtenPose = 0;
  float _sincePlanned = 0;  // seconds since its velocity was last planned (with a planning rate)
  bool _mustPlan = true;    // the velocity held is not this path's (new path, joined, stood still)
};

}  // namespace engine
