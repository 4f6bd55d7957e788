#pragma once
// The activities worker of one faculty (the `_index`-th chosen, read from the save at start):
// fetches up to its capacity of that faculty's students who want an activity and walks each to the
// first activity room of its wish; then collects the faculty's students waiting in the rooms'
// holding areas and walks each back to the first free faculty room; then waits at its idle point
// while there is nothing to do. Takes only students of its faculty. Needs the students manager; its
// allowed activities must hold the activities it fetches and Room.

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Units/Workers/BaseWorker.h"

namespace game {

class BaseStudentActivity;
class IStudent;
class StudentRoom;
class StudentsManager;

class ActivitiesWorker : public BaseWorker {
 public:
  void Load(engine::FieldReader& r) override;

  /// Only students of the served faculty (none before the faculty is read at start).
  bool CanPreTake(FacultyType faculty) const override;
  using Leader::CanPreTake;

  /// The first student, in the manager's list order, of the faculty, wishing for an activity
  /// (neither Room nor Exit), free to be taken and whose wish this worker may lead.
  IStudent* GetStudent() const;
  /// Activity room `a`'s holding area holds a student of the faculty.
  bool HasNeededStudents(const BaseStudentActivity& a) const;
  /// The first activity room, in the manager's array order, with such a student waiting.
  BaseStudentActivity* GetActivity() const;
  /// The first activity room, in the manager's array order, of `type` (its capacity unlooked at).
  BaseStudentActivity* DeliveryRoom(StudentActivityType type) const;

  /// The served faculty, once the start routine has read it.
  FacultyType Faculty() const { return _facultyType; }
  bool HasFaculty() const { return _hasFaculty; }

 protected:
  void Awake() override;
  engine::Routine BeforeMainRoutine() override;
  engine::Routine MainRoutine() override;

 private:
  engine::Routine TripToActivities();
  engine::Routine FetchStep();
  engine::Routine DeliverToActivities();
  engine::Routine TripFromActivities();
  engine::Routine CollectStep();

  engine::Ref<StudentsManager> _studentsManager;  ///< Students, activity rooms and faculty rooms (required).
  int _index = 0;  ///< Which chosen faculty it serves: 0 the first; beyond the chosen, the last. Default 0.
  FacultyType _facultyType = FacultyType::Blue;
  bool _hasFaculty = false;
  bool _warnedNoRoom = false;
};

}  // namespace game
