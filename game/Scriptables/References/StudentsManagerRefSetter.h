#pragma once
// Put next to the StudentsManager: registers it in its StudentsManagerRefSO on creation.

#include "game/Scriptables/References/BaseRefSO.h"
#include "game/Scriptables/References/StudentsManagerRefSO.h"
#include "game/Units/Students/StudentsManager.h"

namespace game {

class StudentsManagerRefSetter final : public BaseRefSetter<StudentsManager, StudentsManagerRefSO> {};

}  // namespace game
