#pragma once
// The rooms worker serves every faculty: it empties one holding area (`_studentsHolder`, usually
// the entry waiting area), walking each student it collected to a free room of the student's own
// faculty; then it fetches one student who wants to leave and walks it to the exit table; then it
// waits at its idle point with interaction off, so it takes nobody by contact on the way. It
// switches what it may take by rewriting the first entry of its allowed activities (Room for the
// rooms job, Exit for the exit job), so that list needs at least one entry.

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Units/Workers/BaseWorker.h"

namespace game {

class ExitTable;
class IStudent;
class StudentsHolder;
class StudentsManager;

class RoomsWorker : public BaseWorker {
 public:
  void Load(engine::FieldReader& r) override;

  /// The first student, in the manager's list order, whose wish is Exit and who may be taken.
  IStudent* GetWantsExitStudent() const;

 protected:
  void Awake() override;
  engine::Routine MainRoutine() override;
  engine::Length AllowedActivitiesLength() const override;

 private:
  void SetFirstAllowed(StudentActivityType type);
  bool HolderHasStudents() const;
  engine::Routine RoomsJob();
  engine::Routine ExitJob();

  engine::Ref<StudentsManager> _studentsManager;  ///< Student list and faculty rooms (required).
  engine::Ref<StudentsHolder> _studentsHolder;    ///< The holding area it empties (required).
  engine::Ref<ExitTable> _exitTable;              ///< Where it delivers leaving students: its WorkersTarget (required).
};

}  // namespace game
