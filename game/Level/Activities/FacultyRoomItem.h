#pragma once
// The look of a faculty room for one faculty: its desks' material, its flags' and its floor's, and
// the faculty's symbol.

#include <string>

#include "game/Utils/GameTypes.h"

namespace engine {
class FieldReader;
class Material;
}  // namespace engine

namespace game {

struct FacultyRoomItem {
  FacultyType Type = FacultyType::Blue;       ///< The faculty ("FacultyType" in content).
  engine::Material* Material = nullptr;       ///< Given to the room's `_renderers` (an asset by name).
  engine::Material* FlagMaterial = nullptr;   ///< Given to the room's `_flags`.
  engine::Material* FloorMaterial = nullptr;  ///< Given to the room's `_floors`.
  std::string Symbol;                         ///< Sprite of the faculty's symbol, shown on the room's `_symbols`.
  void Load(engine::FieldReader& r);
};

}  // namespace game
