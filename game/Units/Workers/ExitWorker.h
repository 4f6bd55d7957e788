#pragma once
// The exit worker: fetches up to its capacity of students who want to leave (each taken by the
// ordinary contact and take timer), walks them to the exit table's plate, where the table takes
// them, and waits at its idle point while nobody wants to leave. Needs the students manager and
// the exit table; its allowed activities must hold Exit.

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Units/Workers/BaseWorker.h"

namespace game {

class ExitTable;
class IStudent;
class StudentsManager;

class ExitWorker : public BaseWorker {
 public:
  void Load(engine::FieldReader& r) override;

  /// The first student, in the manager's list order, whose wish is Exit and who may be taken.
  IStudent* GetWantsExitStudent() const;

 protected:
  void Awake() override;
  engine::Routine MainRoutine() override;

 private:
  engine::Routine FetchStep();
  engine::Routine DeliveryStep();

  engine::Ref<StudentsManager> _studentsManager;  ///< Whose student list it searches (required).
  engine::Ref<ExitTable> _exitTable;              ///< Where it delivers: the table's WorkersTarget (required).
};

}  // namespace game
