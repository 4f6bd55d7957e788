#pragma once
// Base of every hired worker: a Leader whose body a NavMeshAgent walks. Takes and drops go through
// the ordinary leader mechanics (a trigger take zone on a child of its Rigidbody; stations take its
// followers when it stands on their plates). Sizes itself from two progress counters on creation
// and whenever `_progressEvent` carries either name; sets the animator's "Speed" to 1 while the
// agent moves; sends "Workers_hired" each time `_hireProgress` is broadcast. Every worker's routine
// starts when it is enabled: 0.5 s, then its object active, then MainRoutine, forever. Each step of
// a routine is a WaitUntil whose check sets the destination and answers whether the step is over:
// it runs once a frame from the next frame on, so a step whose conditions already fail still takes
// one frame and a routine with nothing to do never loops within a frame.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Units/Leader.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class IStudent;
class ProgressEvent;
class StudentRoom;
class StudentsManager;

class BaseWorker : public Leader {
 public:
  void Load(engine::FieldReader& r) override;

  /// Sets the agent's destination.
  void MoveTo(const glm::vec3& pos);
  /// Agent speed and capacity from the levels of `_speedProgress` and `_capacityProgress` (each
  /// clamped into its list); `_leader`'s follow speed := the agent speed. No OnUpdated.
  void OnUpgraded();
  /// The hire event: "Workers_hired" with "Worker_type" = `_analyticsName`.
  void OnBuy();

  engine::NavMeshAgent* Agent() const { return _agent.Get(); }
  engine::Transform* IdleTr() const { return _idleTr.Get(); }
  /// Whether the student is one of the current followers.
  bool IsFollower(const IStudent& student) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  /// The worker's endless cycle; runs after the start waits, once per enable.
  virtual engine::Routine MainRoutine() = 0;
  /// Runs once the start waits are over, before MainRoutine (the activities worker reads its
  /// faculty here). May wait.
  virtual engine::Routine BeforeMainRoutine();

  /// The first student, in the manager's list order, who wants to exit and may be taken.
  static IStudent* GetWantsExitStudent(const StudentsManager* manager);
  /// The first faculty room, in the manager's array order, that has its faculty, is of `faculty`,
  /// is active and has a free seat.
  static StudentRoom* FreeFacultyRoom(const StudentsManager* manager, FacultyType faculty);

  /// Walks to the idle spot until `workWaits` says there is something to do.
  engine::Routine IdleStep(std::function<bool()> workWaits);
  /// Each follower on its way to a room, in turn, to the plate of the first free room of
  /// `faculty` (of the follower's own faculty without one), until it is taken there; one
  /// delivery line per student taken.
  engine::Routine LeadFollowersToRooms(const engine::Ref<StudentsManager>& manager, std::optional<FacultyType> faculty);

  /// The one info line per delivery (the simulator's log shows workers at work).
  void LogDelivery(int students, const std::string& where) const;
  const std::string& Name() const;

 private:
  engine::Routine StartRoutine();
  void OnProgress(const std::string& name);

  engine::Ref<engine::NavMeshAgent> _agent;  ///< Walks the worker; its speed is the walking speed (required).
  engine::Ref<engine::Animator> _animator;   ///< Body animation: the float "Speed" is 1 while walking, else 0.
  std::string _hireProgress;  ///< Progress of the plate that hires it: each purchase sends the hire event. Empty: none.
  std::string _analyticsName = "Worker";   ///< Worker kind sent with the hire event. Default "Worker".
  engine::Ref<engine::Transform> _idleTr;  ///< Where the worker waits with nothing to do (required).
  std::vector<float> _speeds;     ///< Agent speed by level of `_speedProgress`, m/s (at least one entry, each >= 0).
  std::vector<int> _capacities;   ///< Capacity by level of `_capacityProgress` (at least one entry, each >= 0).
  engine::Ref<Leader> _leader;    ///< Whose follow speed is set to the agent speed; none: this worker.
  std::string _speedProgress;     ///< Progress name of the speed upgrade.
  std::string _capacityProgress;  ///< Progress name of the capacity upgrade.
  ProgressEvent* _progressEvent = nullptr;  ///< Carries the name of every progress that rose.

  engine::RoutineHandle _routine;
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
