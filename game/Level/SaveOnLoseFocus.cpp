/*
 * Losing focus saves through the SaveFile this component resolves to.
 */
#include "game/Level/SaveOnLoseFocus.h"

#include "game/Save/SaveFile.h"

namespace game {

void SaveOnLoseFocus::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SaveFile::Of(*this).SaveToDefaultPath();
}

}  // namespace game
