#pragma once
// Base of the game's ordinary data assets.

#include "engine/Content/DataAsset.h"

namespace game {

class VelkScriptable : public engine::DataAsset {};

/// The same base for data assets whose designer fields need richer loading (maps, interfaces).
class VelkSerializedScriptable : public VelkScriptable {};

}  // namespace game
