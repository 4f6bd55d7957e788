/*
 * Runs the casting pose changes beside the base activity and stops them when that activity
 * returns; at the end, the casting animation must finish before the base class closes the
 * activity.
 */
#include "game/Level/Activities/FightRoom.h"

#include <memory>

#include "engine/Content/FieldReader.h"
#include "game/Level/Activities/CastingPoses.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"

namespace game {

void FightRoom::Load(engine::FieldReader& r) {
  BaseStudentActivity::Load(r);
  r.Field("_switchBetweenCastingsTimeRange", _switchBetweenCastingsTimeRange);
  r.Field("_castings", _castings);
}

engine::Routine FightRoom::Activity(engine::Ref<IStudent> student) {
  if (!student) co_return;
  student->Animations().SetCasting(true);
  const engine::RoutineHandle poses =
      StartCoroutine(CastingPosesRoutine(student, _castings, _switchBetweenCastingsTimeRange));
  co_await BaseStudentActivity::Activity(student);
  StopCoroutine(poses);
}

engine::Routine FightRoom::OnActivityEnds(engine::Ref<IStudent> student) {
  if (IStudent* s = student.Get()) {
    // The callback owns a share of the flag, so it can still write to it after this routine has
    // stopped; losing the student also ends the wait.
    auto done = std::make_shared<bool>(false);
    s->Animations().SetCasting(false, [done] { *done = true; });
    co_await engine::WaitUntil([&done, &student] { return *done || !student; });
  }
  co_await BaseStudentActivity::OnActivityEnds(student);
}

}  // namespace game
