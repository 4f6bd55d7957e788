#pragma once
// The contracts that join leaders (the player, hired workers) and students everywhere: a leader
// takes students that touched it and drops them at stations (spots).

#include <functional>
#include <vector>

#include "engine/Core/Object.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class Transform;
}

namespace game {

class IStudent;
class ILeader;

/// Where a leader drops students: rooms and the exit table. No operations.
class IStudentSpot {
 public:
  virtual ~IStudentSpot() = default;
};

/// A student's take timer as a leader sees it when the student brushes the leader's trigger
/// volume. StudentTakeController implements it (forwarding to its `CanActivate`, `Leader`,
/// `SetLeader`, `Activity` and `Faculty`); the leader finds it on the student collider's object.
class ITakeController {
 public:
  virtual ~ITakeController() = default;
  /// The controller's `CanActivate`: a leader may start taking the student.
  virtual bool IsTakeEnabled() const = 0;
  /// The controller's `Leader`: the leader whose take timer runs, or null.
  virtual ILeader* TakingLeader() const = 0;
  /// The controller's `SetLeader`: assigns (null: clears) the leader and restarts the timer at 0.
  virtual void SetTakingLeader(ILeader* leader) = 0;
  /// The student's wish and faculty.
  virtual StudentActivityType TakeActivity() const = 0;
  virtual FacultyType TakeFaculty() const = 0;

  /// The scene object that implements this contract (gives references their lifetime).
  virtual engine::Object& AsObject() = 0;
};

class ILeader {
 public:
  virtual ~ILeader() = default;
  /// Makes the student a follower.
  virtual void Take(IStudent& student) = 0;
  /// Releases a follower at a station.
  virtual void Drop(IStudent& student, IStudentSpot* spot) = 0;
  virtual bool IsPlayer() const = 0;
  /// Records / forgets a student whose take timer runs for this leader.
  virtual void AddPreTake(ITakeController& controller) = 0;
  virtual void RemovePreTake(ITakeController& controller) = 0;
  /// May this leader start taking a student with this wish?
  virtual bool CanPreTake(StudentActivityType type) const = 0;
  /// May this leader take a student of this faculty?
  virtual bool CanPreTake(FacultyType faculty) const = 0;
  /// Is this wish among the leader's allowed activities?
  virtual bool CanInteractWith(StudentActivityType type) const = 0;
  /// A copy of the current followers (callers may drop followers while walking it).
  virtual std::vector<IStudent*> Students() const = 0;
  /// The point followers walk to.
  virtual engine::Transform* FollowPoint() const = 0;
  /// Draws attention to the "full" indicator.
  virtual void PopUpMax() = 0;
  /// The walking speed followers match when close.
  virtual float GetSpeed() const = 0;

  /// The scene object that implements this contract (gives references their lifetime).
  virtual engine::Object& AsObject() = 0;
};

/// A weak reference to a leader: empty once its object is destroyed.
inline engine::Ref<ITakeController> RefTo(ITakeController* c) {
  return c ? engine::Ref<ITakeController>(&c->AsObject(), c) : engine::Ref<ITakeController>();
}
inline engine::Ref<ILeader> RefTo(ILeader* leader) {
  return leader ? engine::Ref<ILeader>(&leader->AsObject(), leader) : engine::Ref<ILeader>();
}

}  // namespace game
