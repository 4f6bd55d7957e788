#pragma once
// Stand-in for the enter table until admissions are built: it queues each new student in its
// QueuePoints, lets the student at the head through as soon as it arrives (after
// `_dequeueDelay`) and sends it on to `_leavePoint`, so the line keeps moving. Needs the entry
// QueuePoints; listens to its OnStartProcess. Takes no fee, seats nobody, keeps no save record.

#include <vector>

#include "engine/Core/Connection.h"
#include "engine/Core/Component.h"
#include "game/Level/EnterTable.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class Transform;
}

namespace game {

class IStudent;
class QueuePoints;

class PlaceholderEnterTable : public EnterTable {
 public:
  void Load(engine::FieldReader& r) override;

  // EnterTable, as far as the placeholder goes: no faculties, no seats.
  void Init(StudentsManager& manager) override;
  engine::Routine Interact(Student& student) override;

  /// The entry queue's GetQueueAmount (0 without a queue).
  int GetQueueAmount() const override;
  /// The whole visit of one student: queue (waiting by the last spot while the line is full),
  /// reach the head, be let through. Ends when the student has left the queue.
  engine::Routine Interact(IStudent& student);
  /// Seats are not counted here; kept so callers of the real table's seat count can call it.
  void AddRent(FacultyType faculty) override;
  void OnFinishedStudy(IStudent& student) override;

  int GetPassedCount() const { return _passedCount; }

 protected:
  void Awake() override;

 private:
  void OnStartProcess(IStudent& student);
  engine::Routine LetThroughRoutine(engine::Ref<IStudent> student);

  engine::Ref<QueuePoints> _queuePoints;      ///< The entry queue.
  float _dequeueDelay = 0.35f;                ///< Seconds at the head before the student is let through.
  engine::Ref<engine::Transform> _leavePoint;  ///< Where let-through students walk to and leave the school; none: they stay.
  engine::Ref<StudentsManager> _manager;      // from Init: sends let-through students home

  std::vector<engine::Ref<IStudent>> _passed;  // let through, their Interact not yet ended
  int _passedCount = 0;
  engine::ScopedConnection _startProcessConnection;  // the queue's OnStartProcess, for this table's life
};

}  // namespace game
