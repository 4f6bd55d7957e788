/*
 * Moves carried items into several stores, at most one per store each time the timer allows, and
 * counts them in the carrier's ConsumerData.
 */
#include "game/Backpack/DropZones/MultipleWarehousesDrop.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/DropZones/BaseWarehouse.h"
#include "game/Backpack/IConsumer.h"
#include "game/Sound/Sounds.h"

namespace game {

namespace {
constexpr float kPitchStep = 1 / 20.0f;  // pitch rise of the drop sound per item moved
}

void MultipleWarehousesDrop::Load(engine::FieldReader& r) {
  BaseInteractionZone::Load(r);
  r.Field("_warehouses", _warehouses);
  r.Field("_soundType", _soundType);
}

bool MultipleWarehousesDrop::IsPlayer(IConsumer& consumer) const { return consumer.Backpack().IsPlayer(); }

void MultipleWarehousesDrop::Move(ConsumerData& data) {
  IConsumer& consumer = *data.consumer;
  BackpackController& backpack = consumer.Backpack();
  if (!backpack.CanTake()) return;
  const auto canAdd = [](const engine::Ref<BaseWarehouse>& w) { return w && w->CanAdd(); };
  if (std::none_of(_warehouses.begin(), _warehouses.end(), canAdd)) return;
  // Asked last, so the timer is consulted only when the carrier can give and some store has room.
  if (!CanMoveByTimer(data)) return;
  for (const engine::Ref<BaseWarehouse>& w : _warehouses) {
    // Room is checked again per store because earlier moves may have changed it. A refused move is
    // neither counted nor heard.
    if (!canAdd(w) || !w->MoveToWarehouse(consumer)) continue;
    data.moved += 1;
    // When `moved` reaches 3, the pitch is 1 + 3/20 = 1.15.
    if (backpack.IsPlayer()) Sounds::Play(*this, _soundType, 1 + static_cast<float>(data.moved) * kPitchStep);
  }
}

}  // namespace game
