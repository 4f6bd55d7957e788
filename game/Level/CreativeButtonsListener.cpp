/*
 * Reads three asset references from content into members of the same names and does nothing else
 * with them; each starts out null.
 */
#include "game/Level/CreativeButtonsListener.h"

#include "engine/Content/FieldReader.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/StudentsManagerRefSO.h"

namespace game {

void CreativeButtonsListener::Load(engine::FieldReader& r) {
  r.Field("_money", _money);
  r.Field("_playerRef", _playerRef);
  r.Field("_studentsManagerRef", _studentsManagerRef);
}

}  // namespace game
