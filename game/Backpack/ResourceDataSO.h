#pragma once
// What a carried or stored item is: its kind, its icon and the item template that stores create
// copies of.

#include <string>

#include "game/Utils/GameTypes.h"
#include "game/Utils/Velk/VelkScriptable.h"

namespace engine {
class Template;
}

namespace game {

class ResourceDataSO final : public VelkScriptable {
 public:
  void Load(engine::FieldReader& r) override;

  ResourceType Type = ResourceType::Money;  ///< The item kind ("ResourceType"); the game has only Money.
  std::string Icon;                         ///< Sprite name of the kind's icon; empty for none.
  const engine::Template* Item = nullptr;   ///< Template of one item; must carry a BackpackItem.
};

}  // namespace game
