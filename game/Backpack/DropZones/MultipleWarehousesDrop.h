#pragma once
// A drop zone: each tick moves one item from the carrier's backpack into each store, in
// `_warehouses` order, that has room and accepts it; the player's drops play `_soundType`,
// rising in pitch.

#include <vector>

#include "engine/Core/Object.h"
#include "game/Backpack/DropZones/BaseInteractionZone.h"
#include "game/Sound/SoundType.h"

namespace game {

class BaseWarehouse;

class MultipleWarehousesDrop : public BaseInteractionZone {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  bool IsPlayer(IConsumer& consumer) const override;
  void Move(ConsumerData& data) override;

 private:
  std::vector<engine::Ref<BaseWarehouse>> _warehouses;  ///< The stores, in priority order.
  SoundType _soundType = SoundType::Drop;               ///< Played per item the player drops. Default Drop.
};

}  // namespace game
