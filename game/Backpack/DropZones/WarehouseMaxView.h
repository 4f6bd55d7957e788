#pragma once
// A marker over a store that pops in and pulses while the store is full, and pops away once it
// has room again. Listens to the store's OnItemAdded, OnAddedFromFactory, OnUpdated and
// OnItemRemoved.

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class Warehouse;

class WarehouseMaxView : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  bool IsVisible() const { return _visible; }

 protected:
  void Awake() override;
  bool WantsFrameCallbacks() const override { return false; }

 private:
  void OnAdded();
  void OnCapacityChanged();
  void OnRemoved();
  void Show(float duration);
  void Hide(float duration);

  engine::Ref<Warehouse> _warehouse;  ///< The watched store.

  bool _visible = false;
  engine::ScopedConnection _addedConnection;
  engine::ScopedConnection _factoryConnection;
  engine::ScopedConnection _updatedConnection;
  engine::ScopedConnection _removedConnection;
};

}  // namespace game
