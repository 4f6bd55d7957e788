/*
 * Keeps stored items in `_itemList`, with the newest at the back, and mirrors their number in the
 * save under `_id`. Every way in appends to the list before asking for a position, because the
 * next slot is derived from the count. Carriers and callers take from the back through TakeTop,
 * which also lowers the saved count. Two limits apply: `_capacity` decides whether CanAdd accepts
 * more, while `_maxVisualAmount` decides which items stay visible. The adding methods do not check
 * the capacity themselves, so callers ask CanAdd first where it matters.
 */
#include "game/Backpack/DropZones/Warehouse.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Backpack/IConsumer.h"
#include "game/Backpack/ResourceDataSO.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {
constexpr float kReturnJumpTime = 0.25f;  // seconds of Return's jump into the next slot
constexpr float kSpawnJumpTime = 0.15f;   // seconds of SpawnItem's and loading's jumps
constexpr float kJumpPower = 1.0f;        // height (m) of a jump into a slot
// As a result, the world origin itself cannot be given as a target.
constexpr float kZeroLength = 0.00001f;   // a `toPos` shorter than this means "the newest slot"
}  // namespace

void Warehouse::Load(engine::FieldReader& r) {
  GridWarehouse::Load(r);
  r.Field("_maxAmount", _maxAmount, engine::Limit::AtLeast(0));
  r.Field("_maxVisualAmount", _maxVisualAmount, engine::Limit::AtLeast(-1));
  r.Field("_id", _id);
  r.Field("_point", _point);
  r.Field("_resource", _resource);
  r.Field("_popTr", _popTr);
  r.Field("_loadOnStart", _loadOnStart);
  r.Field("_customRot", _customRot);
  r.Field("_addToSave", _addToSave);
}

// Start may load items, and their placement depends on the limits set here.
void Warehouse::Awake() { InitCapacity(); }

void Warehouse::Start() {
  if (_loadOnStart) LoadItems();
}

void Warehouse::InitCapacity() {
  _capacity = _maxAmount;
  // -1 means "show as many as the store holds". It has to be replaced before any placement:
  // GetNextPosition would otherwise clamp every index to slot 0.
  if (_maxVisualAmount == -1) _maxVisualAmount = _maxAmount;
}

// ---- queries ----

bool Warehouse::CanAdd() const { return CanAddExternal && _capacity > 0 && ItemAmount() < _capacity; }

float Warehouse::NormalizedFullness() const {
  // Not clamped: 12 items in a store of 10 give 1.2. A capacity of 0 gives 0 instead of a division
  // by zero.
  return _capacity > 0 ? static_cast<float>(ItemAmount()) / static_cast<float>(_capacity) : 0.0f;
}

// Without a resource the store counts as a Money store, which is also the kind it then accepts
// from carriers.
ResourceType Warehouse::Type() const { return _resource ? _resource->Type : ResourceType::Money; }

int Warehouse::GetItemIndex(const BackpackItem& item) const {
  for (std::size_t i = 0; i < _itemList.size(); ++i)
    if (_itemList[i].Get() == &item) return static_cast<int>(i);
  return -1;
}

engine::Transform& Warehouse::GetPoint() const { return _point ? *_point : GetTransform(); }

// Reads the saved count, which can differ from the number of items in the list, for example before
// LoadItems has run.
int Warehouse::GetItemsAmount() const { return _id.empty() ? 0 : SaveFile::Of(*this).warehouses().Get(_id); }

void Warehouse::SetCapacity(int capacity) {
  // Items already stored stay even if they exceed the new capacity, and `_maxVisualAmount` does
  // not follow the change.
  _capacity = capacity;
  OnUpdated.Invoke();
}

glm::vec3 Warehouse::GetNextPosition(const engine::Transform& firstCube, int items, int rightAmount, int fwdAmount,
                                     const glm::vec3& offset) const {
  // Items past the display limit share the top visible slot.
  const int n = std::max(0, std::min(items, _maxVisualAmount - 1));
  // With a display limit of 20, index 25 becomes 19. The lower bound turns -1, the newest index of
  // an empty store, into slot 0.
  return GridWarehouse::GetNextPosition(firstCube, n, rightAmount, fwdAmount, offset);
}

// Works for any index, so a position can be had before the item is in the list.
glm::vec3 Warehouse::GetSlotPosition(int index) const {
  const engine::Transform& first = _firstCube ? *_firstCube : GetTransform();
  return GetNextPosition(first, index, _rightAmount, _forwardAmount, _offset);
}

// ---- the saved count ----

void Warehouse::AddToSavedCount() {
  // A store without an id keeps no count.
  if (_id.empty()) return;
  OrderedIntMap& saved = SaveFile::Of(*this).warehouses();
  saved[_id] = IntExtensions::SaturatingAdd(saved.Get(_id), 1);
}

void Warehouse::RemoveFromSavedCount() {
  if (!_id.empty()) SaveFile::Of(*this).RemoveFromWarehouse(_id);
}

// ---- adding ----

BackpackItem* Warehouse::CreateItem(const glm::vec3& position, const glm::quat& rotation, engine::Transform* parent) {
  if (!_resource || !_resource->Item) {
    engine::Log::Error("Warehouse " + GetGameObject().GetName() +
                       " has no resource item template to create items from");
    return nullptr;
  }
  BackpackItem* item = engine::Instantiate<BackpackItem>(*_resource->Item, position, rotation, parent);
  if (!item) {
    engine::Log::Error("Warehouse " + GetGameObject().GetName() +
                       ": the resource's item template carries no BackpackItem");
    return nullptr;
  }
  item->Init(Type());
  return item;
}

void Warehouse::RemoveAndDestroy(BackpackItem& item) {
  const engine::Ref<BackpackItem> ref(&item);
  // Taken off the list before the event, so listeners already see the lower amount. The saved
  // count is left alone, unlike in TakeTop.
  std::erase(_itemList, ref);
  OnAmountUpdated.Invoke();
  item.World().Destroy(&item.GetGameObject());
}

// Adds `item`, or creates one at `from` when it is null. `from` also marks the item as new: only
// then is it counted into the save. With destroyIfMax, surplus items are destroyed on arrival;
// without it, those past the display limit are hidden at once.
BackpackItem* Warehouse::AddItemManual(BackpackItem* item, float jumpTime, engine::Transform* from, bool setParent,
                                       bool destroyIfMax, const glm::vec3& toPos,
                                       std::function<void(BackpackItem&)> onCreating) {
  if (!item) {
    if (!from) {
      engine::Log::Error("Warehouse " + GetGameObject().GetName() +
                         ": AddItemManual needs an item or a place to create one");
      return nullptr;
    }
    item = CreateItem(from->Position(), glm::quat(1, 0, 0, 0), setParent ? from : nullptr);
    if (!item) return nullptr;
  }
  const engine::Ref<BackpackItem> ref(item);
  _itemList.push_back(ref);
  OnAmountUpdated.Invoke();
  if (onCreating) onCreating(*item);

  // Has to follow the push_back above, because GetNextPosition returns the slot of the last list
  // entry.
  const glm::vec3 target = glm::length(toPos) < kZeroLength ? GetNextPosition() : toPos;
  const glm::quat targetRot = engine::quat::Euler(_customRot) * GetDropRotation();
  const bool overVisual = ItemAmount() > _maxVisualAmount;
  engine::Transform& tr = item->GetTransform();

  if (jumpTime > 0) {
    const bool filling = destroyIfMax && GetFreeCapacity() <= 0;
    engine::Sequence s = engine::MakeSequence();
    s.Append(engine::DoJump(tr, target, kJumpPower, 1, jumpTime));
    s.Join(engine::DoRotate(tr, engine::quat::ToEuler(targetRot), jumpTime));
    // Shrinks the item during the second half of its jump: for 0.25 s, scaling starts at 0.125 s
    // and ends on landing.
    if (filling) s.Insert(jumpTime * 0.5f, engine::DoScale(tr, 0.0f, jumpTime * 0.5f));
    // The jump can outlast the store or the item, so the callback holds refs to both and checks
    // them.
    engine::Ref<Warehouse> self(this);
    s.OnComplete([self, ref, filling, cullOverVisual = destroyIfMax && overVisual] {
      if (!self || !ref) return;
      self->OnItemAddedAfterMove.Invoke(*ref);
      // An item that filled the store goes only if the store is still full when it lands; one
      // taken out meanwhile (its jump cancelled) never gets here.
      const bool stored = self->GetItemIndex(*ref) >= 0;
      if (stored && ((filling && self->GetFreeCapacity() <= 0) || cullOverVisual)) self->RemoveAndDestroy(*ref);
    });
    item->AddMoveTween(s, true);
  } else {
    tr.SetPositionAndRotation(target, targetRot);
    OnItemAddedAfterMove.Invoke(*item);
    if (destroyIfMax && overVisual && GetItemIndex(*item) >= 0) RemoveAndDestroy(*item);
  }
  if (overVisual && !destroyIfMax) item->GetGameObject().SetActive(false);

  // Restored items come with a null `from`. Counting them too would turn 5 saved items into 10
  // after a load.
  if (_addToSave && from) AddToSavedCount();
  OnAddedFromFactory.Invoke();
  // Read back through the ref, since the branch without a jump may already have destroyed the
  // item.
  return ref.Get();
}

void Warehouse::MoveToWarehouse(BackpackItem& item, float jumpTime) {
  // No capacity check here, so Return works on a full store too. The item joins the list first so
  // that GetNextPosition gives its own slot.
  _itemList.push_back(engine::Ref<BackpackItem>(&item));
  OnAmountUpdated.Invoke();
  item.MoveToLastWarehouse(GetNextPosition(), engine::quat::ToEuler(GetDropRotation()), jumpTime,
                           ItemAmount() > _maxVisualAmount);
  OnSpecificItemAdded.Invoke(item, nullptr);
  if (_addToSave) AddToSavedCount();
  OnItemAdded.Invoke();
}

void Warehouse::Return(BackpackItem& item) { MoveToWarehouse(item, kReturnJumpTime); }

bool Warehouse::MoveToWarehouse(IConsumer& consumer) {
  BackpackController& backpack = consumer.Backpack();
  BackpackItem* item = nullptr;
  // Searches from the back, so the carrier's last matching item goes first; empty entries are
  // skipped.
  for (auto it = backpack.Items.rbegin(); it != backpack.Items.rend() && !item; ++it)
    if (*it && (*it)->Type == Type()) item = it->Get();
  if (!item) return false;

  const engine::Ref<BackpackItem> ref(item);
  _itemList.push_back(ref);
  OnAmountUpdated.Invoke();
  engine::Ref<Warehouse> self(this);
  const glm::quat rot = engine::quat::Euler(engine::quat::ToEuler(GetDropRotation()) + _customRot);
  // OnItemAddedAfterMove waits for the landing, while OnItemAdded below is raised as soon as the
  // move starts.
  auto landed = [self, ref] {
    if (self && ref) self->OnItemAddedAfterMove.Invoke(*ref);
  };
  item->Remove(backpack, GetNextPosition(), rot,
               {.onFinish = std::move(landed), .disableAtFinish = ItemAmount() > _maxVisualAmount});
  OnSpecificItemAdded.Invoke(*item, &consumer);
  if (_addToSave) AddToSavedCount();
  backpack.RemoveSpaces();
  OnItemAdded.Invoke();
  return true;
}

// ---- taking ----

void Warehouse::TakeTop(BackpackItem& item) {
  // `item` must be the last list entry, and the list must not be empty. Listeners of both events
  // see the shorter list but a saved count that has not been lowered yet.
  _itemList.pop_back();
  OnAmountUpdated.Invoke();
  item.LastWarehouse = engine::Ref<BaseWarehouse>(this);
  OnItemRemoved.Invoke();
  RemoveFromSavedCount();
}

void Warehouse::MoveFromWarehouse(IConsumer& consumer, std::function<void()> onComplete) {
  // Destroyed items are dropped from the top first: they cannot be handed on.
  while (!_itemList.empty() && !_itemList.back()) _itemList.pop_back();
  // An empty store returns without calling `onComplete`, so a caller must not depend on it.
  if (_itemList.empty()) return;
  BackpackItem& item = *_itemList.back();
  item.Add(consumer.Backpack(), std::move(onComplete));
  TakeTop(item);
}

BackpackItem* Warehouse::RemoveFromWarehouse() {
  while (!_itemList.empty() && !_itemList.back()) _itemList.pop_back();
  if (_itemList.empty()) return nullptr;
  // The list holds refs, not the items themselves, so this reference stays valid after TakeTop
  // removes the entry.
  BackpackItem& item = *_itemList.back();
  TakeTop(item);
  return &item;
}

void Warehouse::RemoveItems(int amount) {
  for (int i = 0; i < amount; ++i) {
    // Each removal goes through TakeTop, so events are raised and the saved count falls per item.
    // It stops early once the store is empty.
    BackpackItem* item = RemoveFromWarehouse();
    if (!item) return;
    item->World().Destroy(&item->GetGameObject());
  }
}

void Warehouse::MoveToCustomer(BackpackController& backpack, int amount, std::function<void()> onComplete, float rate) {
  StartCoroutine(
      MoveToCustomerRoutine(engine::Ref<BackpackController>(&backpack), amount, std::move(onComplete), rate));
}

engine::Routine Warehouse::MoveToCustomerRoutine(engine::Ref<BackpackController> backpack, int amount,
                                                 std::function<void()> onComplete, float rate) {
  // `rate` is the pause in seconds after each turn: 5 turns at 0.2 take about 1 s before
  // `onComplete`. A turn that finds the store empty still counts and waits. If the backpack
  // disappears, the routine ends without `onComplete`.
  for (int i = 0; i < amount; ++i) {
    if (!backpack) co_return;
    while (!_itemList.empty() && !_itemList.back()) _itemList.pop_back();
    if (!_itemList.empty()) {
      BackpackItem& item = *_itemList.back();
      item.Add(*backpack);
      TakeTop(item);
    }
    co_await engine::WaitSeconds(rate);
  }
  if (onComplete) onComplete();
}

// ---- filling, spawning, loading ----

void Warehouse::Fill(int amount, engine::Transform& from) {
  // A jump time of 0 puts the items straight into their slots, parented to `from`. Passing `from`
  // also counts them into the save when `_addToSave` is set.
  for (int i = 0; i < amount; ++i) AddItemManual(nullptr, 0, &from, true, false, glm::vec3(0.0f), {});
}

void Warehouse::SpawnItem(bool inspector) {
  // The new item is not in the list yet, so this is the current top slot. With 3 items it appears
  // at slot 2 and jumps to slot 3.
  const glm::vec3 slot = GetSlotPosition(ItemAmount() - 1);
  BackpackItem* item = CreateItem(slot, GetDropRotation() * engine::quat::Euler(_customRot), nullptr);
  if (!item) return;
  // The item already exists, so the store's transform serves only to have it counted into the
  // save; without `inspector` it is not counted.
  AddItemManual(item, kSpawnJumpTime, inspector ? &GetTransform() : nullptr, false, false, glm::vec3(0.0f), {});
  OnItemAdded.Invoke();
}

void Warehouse::SpawnItems(int amount) {
  for (int i = 0; i < amount; ++i) SpawnItem(true);
}

void Warehouse::LoadItems() {
  const int saved = GetItemsAmount();
  if (saved <= 0) return;
  PopTransform* pop = _popTr.Get();
  const glm::vec3 current = pop ? pop->GetCurrentScale() : glm::vec3(1.0f);
  // The slots are laid out at the store's full size even while it is still popped away.
  if (pop) pop->GetTransform().SetLocalScale(pop->GetInitialScale());
  for (int i = 0; i < saved; ++i) {
    BackpackItem* item = CreateItem(GetSlotPosition(i), GetDropRotation(), nullptr);
    // Leaves the loop rather than the method, so the scale is still restored below.
    if (!item) break;
    AddItemManual(item, kSpawnJumpTime, nullptr, false, false, glm::vec3(0.0f), {});
  }
  if (pop) pop->GetTransform().SetLocalScale(current);
}

void Warehouse::Clear() {
  // Raises no events and leaves the saved count as it is, so a later LoadItems would create the
  // items again.
  for (const engine::Ref<BackpackItem>& item : _itemList)
    if (item) item->World().Destroy(&item->GetGameObject());
  _itemList.clear();
}

}  // namespace game
