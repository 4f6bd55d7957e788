#include "game/Level/Activities/CastingPoses.h"

#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Utils/Extensions/ArrayExtensions.h"

namespace game {

engine::Routine CastingPosesRoutine(engine::Ref<IStudent> student, std::vector<int> castings, FloatRange interval) {
  while (IStudent* s = student.Get()) {
    // -1 lets the animations pick one of their own poses.
    s->Animations().SetRoomIdleCasting(castings.empty() ? -1 : ArrayExtensions::GetRandom(castings));
    co_await engine::WaitSeconds(interval.GetRandom());
  }
}

}  // namespace game
