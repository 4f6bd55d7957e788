#pragma once
// Writes the save when the app loses focus (goes to the background); regaining focus does
// nothing. Anywhere in a level scene; needs nothing next to it.

#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class SaveOnLoseFocus final : public VelkBehaviour {
 protected:
  void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace game
