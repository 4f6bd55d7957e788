#pragma once
// A grid store of one resource with a capacity and a display limit: items past
// `_maxVisualAmount` share the top visible slot and are hidden (or culled when added with
// destroyIfMax), still counted. A store with an `_id` keeps its item count in the save's
// Warehouses map and rebuilds its items on the first frame. Raises OnAmountUpdated (count
// changed), OnSpecificItemAdded, OnUpdated (capacity changed), OnItemAddedAfterMove and
// OnAddedFromFactory (after every AddItemManual).

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "game/Backpack/DropZones/GridWarehouse.h"

namespace engine {
class Transform;
}

namespace game {

class BackpackController;
class BackpackItem;
class IConsumer;
class PopTransform;
class ResourceDataSO;

class Warehouse : public GridWarehouse {
 public:
  void Load(engine::FieldReader& r) override;

  // ---- queries ----
  bool CanTake() const override { return ItemAmount() > 0; }
  bool CanTake(int amount) const override { return ItemAmount() >= amount; }
  bool CanAdd() const override;
  bool CanAdd(int amount) const { return _capacity >= ItemAmount() + amount; }
  int GetFreeCapacity() const { return _capacity - ItemAmount(); }
  int GetCapacity() const { return _capacity; }
  int GetCurrentAmount() const override { return ItemAmount(); }
  int ItemAmount() const { return static_cast<int>(_itemList.size()); }
  int GetMaxAmount() const override { return _maxAmount; }
  int GetMaxVisualAmount() const { return _maxVisualAmount; }
  /// count / capacity (0 with no capacity).
  float NormalizedFullness() const;
  ResourceType Type() const override;
  /// Position of `item` in the list, −1 when it is not stored here.
  int GetItemIndex(const BackpackItem& item) const;
  /// The interaction point: `_point`, or the store's own transform.
  engine::Transform& GetPoint() const;
  const std::string& GetId() const { return _id; }
  /// The saved count under the id, 0 without one.
  int GetItemsAmount() const;
  void SetCapacity(int capacity);
  /// The stored items, oldest first; the last is the top.
  const std::vector<engine::Ref<BackpackItem>>& Items() const { return _itemList; }
  engine::Event<>& AmountUpdated() override { return OnAmountUpdated; }

  int _items() const override { return ItemAmount() - 1; }
  /// Clamps the index to the display limit, then the grid formula.
  glm::vec3 GetNextPosition(const engine::Transform& firstCube, int items, int rightAmount, int fwdAmount,
                            const glm::vec3& offset) const override;
  using GridWarehouse::GetNextPosition;
  /// Position of slot `index` (clamped to the display limit).
  glm::vec3 GetSlotPosition(int index) const;

  // ---- changes ----
  /// Puts `item` (or a new copy of the resource's template made at `from` when none) into the
  /// store and moves it to `toPos` (the newest slot when zero): a jump of `jumpTime` seconds, or
  /// at once when 0. With `destroyIfMax` an item past the display limit, or one that fills the
  /// store, is culled when its jump ends. Counts into the save when `_addToSave` and `from`.
  BackpackItem* AddItemManual(BackpackItem* item, float jumpTime, engine::Transform* from, bool setParent,
                              bool destroyIfMax, const glm::vec3& toPos, std::function<void(BackpackItem&)> onCreating);
  /// Puts `item` into the store with a jump of `jumpTime` seconds to the newest slot.
  void MoveToWarehouse(BackpackItem& item, float jumpTime);
  void Return(BackpackItem& item) override;
  bool MoveToWarehouse(IConsumer& consumer) override;
  void MoveFromWarehouse(IConsumer& consumer, std::function<void()> onComplete = {}) override;
  /// Takes the top item out (no backpack) and returns it; none when empty.
  BackpackItem* RemoveFromWarehouse();
  /// A routine: `amount` times the top item into `backpack`, `rate` seconds apart, then `onComplete`.
  void MoveToCustomer(BackpackController& backpack, int amount, std::function<void()> onComplete, float rate);
  /// `amount` new items made at `from`, placed at once.
  void Fill(int amount, engine::Transform& from);
  virtual void SpawnItem(bool inspector);
  void SpawnItems(int amount);
  void RemoveItems(int amount);
  /// Rebuilds the saved count of items in their slots (the count is not changed).
  virtual void LoadItems();
  /// Destroys every stored item; no events, no save change.
  void Clear();

  bool CanAddExternal = true;  ///< When false the store refuses additions. Default true.

  engine::Event<> OnAmountUpdated;
  engine::Event<BackpackItem&, IConsumer*> OnSpecificItemAdded;
  engine::Event<> OnUpdated;
  engine::Event<BackpackItem&> OnItemAddedAfterMove;
  engine::Event<> OnAddedFromFactory;

 protected:
  void Awake() override;
  void Start() override;

  /// The creation step: capacity from `_maxAmount`, display limit resolved.
  void InitCapacity();
  /// Takes `item` out of the list and destroys it (the saved count is untouched).
  void RemoveAndDestroy(BackpackItem& item);
  /// A new copy of the resource's template; null (with an error line) without one.
  BackpackItem* CreateItem(const glm::vec3& position, const glm::quat& rotation, engine::Transform* parent);
  void AddToSavedCount();
  void RemoveFromSavedCount();

  int _maxAmount = 0;                     ///< Capacity (items), copied into the runtime capacity on creation (>= 0).
  int _maxVisualAmount = -1;              ///< Items shown; −1: `_maxAmount` (>= −1). Default −1.
  std::string _id;                        ///< Key in the save's Warehouses map; empty: not saved.
  engine::Ref<engine::Transform> _point;  ///< Interaction point; optional (the store's own transform).
  const ResourceDataSO* _resource = nullptr;  ///< What the store holds: its kind and item template.
  engine::Ref<PopTransform> _popTr;  ///< The store's pop-in visual; loading lays items out at its full scale. Optional.
  bool _loadOnStart = true;          ///< Rebuild saved items on the first frame. Default true.
  glm::vec3 _customRot{0.0f};        ///< Extra rotation (Euler degrees) of stored items. Default 0.
  bool _addToSave = false;           ///< Count added items into the save. Default false.

  std::vector<engine::Ref<BackpackItem>> _itemList;  // oldest first
  int _capacity = 0;

 private:
  engine::Routine MoveToCustomerRoutine(engine::Ref<BackpackController> backpack, int amount,
                                        std::function<void()> onComplete, float rate);
  void TakeTop(BackpackItem& item);
};

}  // namespace game
