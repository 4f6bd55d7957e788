#include "game/Backpack/DropZones/Warehouse.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Backpack/ResourceDataSO.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/PopTransform.h"

namespace game {

void Warehouse::Load(engine::FieldReader& r) {
  GridWarehouse::Load(r);
  r.Field("_maxAmount", _maxAmount);
  r.Field("_maxVisualAmount", _maxVisualAmount);
  r.Field("_id", _id);
  r.Field("_point", _point);
  r.Field("_resource", _resource);
  r.Field("_popTr", _popTr);
  r.Field("_loadOnStart", _loadOnStart);
  r.Field("_customRot", _customRot);
  r.Field("_addToSave", _addToSave);
}

void Warehouse::Awake() { InitCapacity(); }
void Warehouse::Start() {
  if (_loadOnStart) LoadItems();
}
void Warehouse::InitCapacity() {
  _capacity = _maxAmount;
  if (_maxVisualAmount == -1) _maxVisualAmount = _maxAmount;
}
bool Warehouse::CanAdd() const { return CanAddExternal && _capacity > 0 && ItemAmount() < _capacity; }
float Warehouse::NormalizedFullness() const {
  return _capacity > 0 ? static_cast<float>(ItemAmount()) / static_cast<float>(_capacity) : 0.0f;
}
ResourceType Warehouse::Type() const { return _resource ? _resource->Type : ResourceType::Money; }
int Warehouse::GetItemIndex(const BackpackItem&) const { return -1; }
engine::Transform& Warehouse::GetPoint() const { return _point ? *_point : GetTransform(); }
int Warehouse::GetItemsAmount() const { return _id.empty() ? 0 : SaveFile::Instance().warehouses().Get(_id); }
void Warehouse::SetCapacity(int capacity) {
  _capacity = capacity;
  OnUpdated.Invoke();
}
glm::vec3 Warehouse::GetNextPosition(const engine::Transform& firstCube, int items, int rightAmount, int fwdAmount,
                                     const glm::vec3& offset) const {
  return GridWarehouse::GetNextPosition(firstCube, items, rightAmount, fwdAmount, offset);
}
glm::vec3 Warehouse::GetSlotPosition(int) const { return {}; }
BackpackItem* Warehouse::AddItemManual(BackpackItem* item, float, engine::Transform*, bool, bool, const glm::vec3&,
                                       std::function<void(BackpackItem&)>) {
  return item;
}
void Warehouse::MoveToWarehouse(BackpackItem&, float) {}
void Warehouse::Return(BackpackItem& item) { MoveToWarehouse(item, 0.25f); }
bool Warehouse::MoveToWarehouse(IConsumer&) { return false; }
void Warehouse::MoveFromWarehouse(IConsumer&, std::function<void()>) {}
BackpackItem* Warehouse::RemoveFromWarehouse() { return nullptr; }
void Warehouse::MoveToCustomer(BackpackController&, int, std::function<void()>, float) {}
void Warehouse::Fill(int, engine::Transform&) {}
void Warehouse::SpawnItem(bool) {}
void Warehouse::SpawnItems(int) {}
void Warehouse::RemoveItems(int) {}
void Warehouse::LoadItems() {}
void Warehouse::Clear() {}
void Warehouse::RemoveAndDestroy(BackpackItem&) {}
BackpackItem* Warehouse::CreateItem(const glm::vec3&, const glm::quat&, engine::Transform*) { return nullptr; }
void Warehouse::AddToSavedCount() {}
void Warehouse::RemoveFromSavedCount() {}
engine::Routine Warehouse::MoveToCustomerRoutine(engine::Ref<BackpackController>, int, std::function<void()>, float) {
  co_return;
}
void Warehouse::TakeTop(BackpackItem&) {}

}  // namespace game
