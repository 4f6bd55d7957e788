#pragma once
// A faculty room: seats students of its one faculty (no queue) while they study with a book or a
// feather; a finished student keeps its seat, showing its next wish, until a leader takes it, and
// pays tips only when it leaves the school. Uninitialised (admitting nobody) until the students
// manager assigns a faculty, which colours the room from `_materials`. Runs the tutorial steps
// `_allStudentsEnter`, `_wantsToExit` and `_exitTake`.

#include <string>
#include <vector>

#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/FacultyRoomItem.h"

namespace engine {
class Image;
class ShapeRenderer;
}  // namespace engine

namespace game {

class StudentRoom : public BaseStudentActivity {
 public:
  void Load(engine::FieldReader& r) override;

  /// Assigns the faculty (colours the room); a faculty without a look leaves it uninitialised.
  void SetFaculty(FacultyType faculty);
  /// Points the room's free-seat quest targets at this room.
  void SetRoomAsFree();
  /// A restored student whose record says it is leaving (its tip was paid when it was taken):
  /// it sits on a free spot, or stands where it is when none is free, until a leader takes it;
  /// the take frees its seat and pays nothing. While the tutorial waits for its first graduate,
  /// the first such student is the leaver again (see the .cpp).
  void LoadLeavingStudent(IStudent& student);
  /// A restored student that studies: it takes a spot as any restored student does, and counts as
  /// come in for the tutorial's first lesson (see the .cpp).
  void LoadStudent(IStudent& student);

  /// A faculty was assigned (the room admits students).
  bool HasInit() const { return _hasInit; }
  /// The assigned faculty (meaningful once HasInit).
  FacultyType Faculty() const { return _facultyType; }
  /// The room's upgrade was bought: the level of `_upgradedProgress` is above 0.
  bool HasUpgraded() const;

  /// HasInit and the student is of the room's faculty.
  bool CanAdd(const IStudent& student) const override;
  /// False: students are seated at once.
  bool UsingQueue() const override { return false; }

 protected:
  /// Study, then the next wish; the seat is freed when the student is next taken.
  engine::Routine Activity(engine::Ref<IStudent> student) override;
  /// Pays nothing: a faculty room tips only for leaving students, when they are taken.
  void GiveTips(IStudent& /*student*/) override {}

 private:
  engine::Ref<ProgressCaller>
      _allStudentsEnter;  ///< Tutorial: no study ends before its level reaches `_tutorialAllStudentsCount`.
  engine::Ref<ProgressCaller> _wantsToExit;  ///< Tutorial: raised by the first student to finish studying.
  engine::Ref<ProgressCaller> _exitTake;     ///< Tutorial: raised when that student is taken; later ones wait for it.
  engine::Ref<ProgressCaller> _graduated;    ///< Tutorial: the graduate counter; aimed at a restored leaver.
  int _tutorialAllStudentsCount = 3;         ///< Level of `_allStudentsEnter` the first study waits for. Default 3.
  std::vector<engine::Ref<engine::ShapeRenderer>>
      _renderers;                                           ///< Desks and walls: the faculty Material, popped in turn.
  std::vector<engine::Ref<engine::ShapeRenderer>> _flags;   ///< The faculty FlagMaterial.
  std::vector<engine::Ref<engine::ShapeRenderer>> _floors;  ///< The faculty FloorMaterial.
  std::vector<engine::Ref<engine::Image>> _symbols;         ///< Show the faculty's Symbol (on the floor, the flag).
  std::vector<FacultyRoomItem> _materials;                  ///< The looks by faculty (the first of a faculty counts).
  std::vector<engine::Ref<ProgressCaller>> _onRoomFreeCustomTargetSetter;  ///< Quest targets pointed at a free room.
  std::string _upgradedProgress;                                           ///< Progress name of the room's upgrade.

  bool _hasInit = false;
  FacultyType _facultyType = FacultyType::Blue;
  // The tutorial's leaver while it waits to be taken; a restart forgets it with the world.
  engine::Ref<IStudent> _tutorialLeaver;
};

}  // namespace game
