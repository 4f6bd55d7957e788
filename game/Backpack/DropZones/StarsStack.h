#pragma once
// The keys pile: a pile that pays into KeysSO.

#include "game/Backpack/DropZones/BaseStack.h"
#include "game/Scriptables/KeysSO.h"

namespace game {

class StarsStack final : public BaseStack<KeysSO> {};

}  // namespace game
