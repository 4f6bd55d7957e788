#pragma once
// Base of the game's ordinary data assets.

#include "engine/Content/DataAsset.h"

namespace game {

class VelkScriptable : public engine::DataAsset {};

}  // namespace game
