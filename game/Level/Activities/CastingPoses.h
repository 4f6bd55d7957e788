#pragma once
// The idle casting poses of a student casting in a room (cooking, fight): forever, a random pose
// of `castings` (any of the animator's when the list is empty), then a random wait of `interval`.
// Started by the room for one student's activity and stopped when that activity ends.

#include <vector>

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/FloatRange.h"

namespace game {

class IStudent;

engine::Routine CastingPosesRoutine(engine::Ref<IStudent> student, std::vector<int> castings, FloatRange interval);

}  // namespace game
