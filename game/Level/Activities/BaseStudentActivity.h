#pragma once
// Base of every room a leader drops students at: the faculty rooms (StudentRoom) and the
// activity rooms. Declared here with the operations the students manager and the student call;
// the rooms themselves (seats, queue, activity routine, tips, waiting area) fill it in.

#include "engine/Core/Component.h"
#include "game/Units/ILeader.h"
#include "game/Utils/GameTypes.h"

namespace game {

class IStudent;
class StudentsManager;

class BaseStudentActivity : public engine::Component, public IStudentSpot {
 public:
  /// Stores the manager that owns the students (called once the level's rooms are loaded).
  virtual void Init(StudentsManager& manager) = 0;
  /// The wish this room serves (Room for faculty rooms).
  virtual StudentActivityType ActivityType() const = 0;
  /// Fewer students hold a seat than the room has active spots.
  virtual bool CanAddFollowers() const = 0;
  /// Receives a student without a leader: the checks and steps of a drop at the plate.
  virtual void ForceAdd(IStudent& student) = 0;
  /// Seats a student restored from the save when a seat is free; otherwise nothing.
  virtual void LoadStudent(IStudent& student) = 0;
};

}  // namespace game
