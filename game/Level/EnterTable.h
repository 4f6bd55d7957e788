#pragma once
// The enter table: admits the students of its queue, gives them a faculty with a free seat and
// keeps the seats held per faculty. Declared here with the operations the students manager
// calls; the table itself (queue, pass fee, hat ceremony, faculty choice) fills it in.

#include "engine/Core/Component.h"
#include "engine/Core/Routine.h"
#include "game/Utils/GameTypes.h"

namespace game {

class IStudent;
class Student;
class StudentsManager;

class EnterTable : public engine::Component {
 public:
  /// Stores the manager (it also reads the manager's StudentRoomsCached).
  virtual void Init(StudentsManager& manager) = 0;
  /// Students waiting in the entry queue.
  virtual int GetQueueAmount() const = 0;
  /// One more seat of `faculty` is held.
  virtual void AddRent(FacultyType faculty) = 0;
  /// A student leaving the school releases its faculty's seat (never below 0).
  virtual void OnFinishedStudy(IStudent& student) = 0;
  /// The whole admission of one student, from the queue to the entry waiting area.
  virtual engine::Routine Interact(Student& student) = 0;
};

}  // namespace game
