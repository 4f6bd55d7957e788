/*
 * Wraps the base activity with a prop and casting animation, started before the base routine and
 * wound down in the OnActivityEnds override that the base routine calls.
 */
#include "game/Level/Activities/CookingRoom.h"

#include <memory>

#include "engine/Content/FieldReader.h"
#include "game/Level/Activities/CastingPoses.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {
constexpr float kPropPopDuration = 0.3f;  // seconds of a prop's show and hide
}

void CookingRoom::Load(engine::FieldReader& r) {
  BaseStudentActivity::Load(r);
  r.Field("_switchBetweenCastingsTimeRange", _switchBetweenCastingsTimeRange);
  r.Field("_castings", _castings);
  r.Field("_visualItems", _visualItems);
}

PopTransform* CookingRoom::PropOf(const IStudent& student) const {
  const int index = SpotIndexOf(student);
  // Covers both a student without a seat (-1) and a prop list shorter than the spots; either way
  // no prop is shown.
  if (index < 0 || index >= static_cast<int>(_visualItems.size())) return nullptr;
  return _visualItems[static_cast<std::size_t>(index)].Get();
}

engine::Routine CookingRoom::Activity(engine::Ref<IStudent> student) {
  if (!student) co_return;
  if (PopTransform* prop = PropOf(*student)) prop->Show(true, false, {}, kPropPopDuration);
  student->Animations().SetCasting(true);
  const engine::RoutineHandle poses =
      StartCoroutine(CastingPosesRoutine(student, _castings, _switchBetweenCastingsTimeRange));
  co_await BaseStudentActivity::Activity(student);
  StopCoroutine(poses);
}

engine::Routine CookingRoom::OnActivityEnds(engine::Ref<IStudent> student) {
  if (IStudent* s = student.Get()) {
    // Must precede the base call, which frees the seat: after that SpotIndexOf gives -1 and the
    // prop could not be found.
    if (PopTransform* prop = PropOf(*s)) prop->Show(false, false, {}, kPropPopDuration);
    // The flag outlives this routine, which may stop before the layer change ends.
    auto done = std::make_shared<bool>(false);
    s->Animations().SetCasting(false, [done] { *done = true; });
    // A student destroyed mid-change may never report back, so its loss also ends the wait and the
    // base cleanup still runs.
    co_await engine::WaitUntil([&done, &student] { return *done || !student; });
  }
  co_await BaseStudentActivity::OnActivityEnds(student);
}

}  // namespace game
