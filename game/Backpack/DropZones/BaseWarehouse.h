#pragma once
// A store of items that carriers put into and take from. Raises OnItemAdded and OnItemRemoved.

#include <functional>

#include "engine/Core/Event.h"
#include "game/Utils/GameTypes.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class BackpackItem;
class IConsumer;

class BaseWarehouse : public VelkBehaviour {
 public:
  virtual bool CanTake() const = 0;
  virtual bool CanAdd() const { return true; }
  /// Moves one item of this store's kind from the consumer's backpack in; false when it has none.
  virtual bool MoveToWarehouse(IConsumer& consumer) = 0;
  /// Moves the top item into the consumer's backpack; `onComplete` when it lands there.
  virtual void MoveFromWarehouse(IConsumer& consumer, std::function<void()> onComplete = {}) = 0;
  virtual ResourceType Type() const = 0;
  virtual bool CanTake(int /*amount*/) const { return CanTake(); }
  virtual bool CanTake(ResourceType /*type*/) const { return CanTake(); }
  virtual int GetCurrentAmount() const = 0;
  virtual int GetMaxAmount() const = 0;
  /// The store's "amount changed" notification.
  virtual engine::Event<>& AmountUpdated() = 0;
  /// Takes back an item that was taken from it.
  virtual void Return(BackpackItem& item) = 0;

  engine::Event<> OnItemAdded;
  engine::Event<> OnItemRemoved;
};

}  // namespace game
