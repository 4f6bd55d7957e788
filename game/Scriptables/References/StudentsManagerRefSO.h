#pragma once
// Scene reference to the level's StudentsManager (the faculty choice screen reaches it here).

#include "game/Scriptables/References/BaseRefSO.h"

namespace game {

class StudentsManager;

class StudentsManagerRefSO final : public BaseRefSO<StudentsManager> {};

}  // namespace game
