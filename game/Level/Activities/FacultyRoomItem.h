#pragma once
// The look of a faculty room for one faculty: its desks' material, its flags' and its floor's.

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
  void Load(engine::FieldReader& r);
};

}  // namespace game
