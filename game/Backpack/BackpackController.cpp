/*
 * Keeps the stack of items carried in a backpack: how many fit, where each one sits and how the
 * rest close up after a removal. Capacity comes from the loaded value, or for the player from a
 * table indexed by saved progress, and endless mode lifts the limit for a while. Slot positions
 * are summed from the sizes of the items below, so they shift whenever the list changes.
 * RemoveSpaces then slides the items to their new slots.
 */
#include "game/Backpack/BackpackController.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"

namespace game {

namespace {
constexpr float kDefaultMoveTime = 0.3f;    // seconds of a flight without settings
constexpr float kRestackTolerance = 0.05f;  // metres an item may sit off its slot before it slides
}  // namespace

void BackpackController::Load(engine::FieldReader& r) {
  r.Field("_settings", _settings);
  r.Field("_downPoint", _downPoint);
  r.Field("_isPlayer", _isPlayer);
  r.Field("_checkSpecificItemToAdd", _checkSpecificItemToAdd);
  r.Field("_capacityUpgrade", _capacityUpgrade);
  r.Field("_upgradeEvent", _upgradeEvent);
  r.Field("_takeEffect", _takeEffect);
  // For the player, Start replaces this value when the settings hold a capacity table; other
  // backpacks keep it.
  r.Field("BaseCapacity", BaseCapacity);
}

void BackpackController::Start() {
  if (!_isPlayer) return;
  ReadCapacity();
  if (_upgradeEvent) _upgradeConnection = _upgradeEvent->Subscribe(this, &BackpackController::ReadCapacity);
}

// Progress is clamped to the table: with capacities 5, 8, 12 and progress 7, the last entry, 12,
// is used.
void BackpackController::ReadCapacity() {
  if (!_settings || _settings->capacity.empty()) return;
  const int last = static_cast<int>(_settings->capacity.size()) - 1;
  const int level = std::clamp(SaveFile::Of(*this).GetProgress(_capacityUpgrade), 0, last);
  BaseCapacity = _settings->capacity[static_cast<std::size_t>(level)];
}

float BackpackController::MoveTime() const {
  return _settings && _settings->moveTime > 0 ? _settings->moveTime : kDefaultMoveTime;
}

// ---- queries ----

bool BackpackController::CanAdd() const {
  return _endlessCapacityEnabled || static_cast<int>(Items.size()) < Capacity();
}
bool BackpackController::CanAdd(ResourceType /*type*/) const { return CanAdd(); }
// Exactly filling up is allowed: with 8 items and capacity 10, an amount of 2 passes and 3 does
// not.
bool BackpackController::CanAdd(int amount) const {
  return _endlessCapacityEnabled || Capacity() >= static_cast<int>(Items.size()) + amount;
}

// Empty references are skipped here, though they still count towards the size that CanAdd
// compares.
int BackpackController::GetAmount(ResourceType type) const {
  return static_cast<int>(std::count_if(Items.begin(), Items.end(),
                                        [type](const engine::Ref<BackpackItem>& i) { return i && i->Type == type; }));
}

bool BackpackController::CanAddDroppedResource(ResourceType type) const {
  return _isPlayer || AllowedDroppedResourceTypes.contains(type);
}

// Compares identity, not type, so another item of the same type is refused while the check is on.
bool BackpackController::CanAddDroppedResource(const BackpackItem& item) const {
  if (!_checkSpecificItemToAdd) return true;
  return CurrentSpecificItemToAdd.Get() == &item;
}

// ---- endless mode ----

void BackpackController::EnableEndlessCapacity(float dropTakeSpeedMultiplier, int capacityAddition) {
  DropTakeSpeedMultiplier = dropTakeSpeedMultiplier;
  _endlessCapacityEnabled = true;
  _capacityAddition = capacityAddition;
}

void BackpackController::DisableEndlessCapacity() {
  _endlessCapacityEnabled = false;
  DropTakeSpeedMultiplier = 1;
  const int count = static_cast<int>(Items.size());
  // Items above the base keep their slots after the mode ends: base 10, addition 5 and 13 items
  // give 3 over the limit. This must run before the addition is zeroed.
  if (count >= BaseCapacity) _overLimitItems = std::min(count - BaseCapacity, _capacityAddition);
  _capacityAddition = 0;
}

// ---- slots ----

float BackpackController::ItemHalfHeight(int index) const {
  if (Items.empty()) return 0;
  const int i = std::clamp(index, 0, static_cast<int>(Items.size()) - 1);
  const BackpackItem* item = Items[static_cast<std::size_t>(i)].Get();
  return item ? item->Size().y * 0.5f : 0.0f;
}

float BackpackController::SlotHeight(int index) const {
  float h = 0;
  for (int k = 0; k < index; ++k) h += ItemHalfHeight(k) + ItemHalfHeight(k + 1);
  return h;
}

namespace {
// Needs a non-empty list, since the clamp would otherwise get an upper bound of -1; both callers
// return early when there are no items.
float HalfDepth(const std::vector<engine::Ref<BackpackItem>>& items, int index) {
  const int i = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  const BackpackItem* item = items[static_cast<std::size_t>(i)].Get();
  return item ? item->Size().z * 0.5f : 0.0f;
}
}  // namespace

glm::vec3 BackpackController::GetBackpackPosition(int index) const {
  const engine::Transform& down = _downPoint ? *_downPoint : GetTransform();
  if (Items.empty()) return down.Position() + down.Forward();
  // Indices past the limit share the top slot: base 10 and addition 5 turn index 20 into 14.
  const int i = std::min(index, BaseCapacity + _capacityAddition + _overLimitItems - 1);
  return down.Position() + down.Up() * SlotHeight(i) + down.Forward() * HalfDepth(Items, i);
}

glm::vec3 BackpackController::GetBackpackLocalPosition(int index) const {
  if (Items.empty()) return {0, 0, 1};
  const int i = std::min(index, BaseCapacity + _capacityAddition + _overLimitItems - 1);
  return {0, SlotHeight(i), HalfDepth(Items, i)};
}

void BackpackController::RemoveSpaces() {
  const int count = static_cast<int>(Items.size());
  // The allowance shrinks as items leave and cannot grow here: base 10, allowance 3 and 12 items
  // leave 2.
  if (count >= BaseCapacity) _overLimitItems = std::min(count - BaseCapacity, _overLimitItems);
  engine::Transform* down = _downPoint ? _downPoint.Get() : &GetTransform();
  const int n = std::min(BaseCapacity + _capacityAddition + _overLimitItems, count);
  for (int i = 0; i < n; ++i) {
    BackpackItem* item = Items[static_cast<std::size_t>(i)].Get();
    if (!item) continue;
    engine::Transform& tr = item->GetTransform();
    // Local positions are relative to the parent, so this has to come before the comparison with
    // the slot.
    if (tr.Parent() != down) tr.SetParent(down, true);
    // The slot formula of GetBackpackLocalPosition, so a slid item sits where a landing one would.
    const glm::vec3 slot = GetBackpackLocalPosition(i);
    // Only height triggers a slide; a sideways or depth offset alone leaves the item where it is.
    if (std::fabs(tr.LocalPosition().y - slot.y) >= kRestackTolerance)
      item->AddMoveTween(engine::DoLocalMove(tr, slot, MoveTime()), false);
    if (i + 1 == Capacity() && !item->GetGameObject().ActiveSelf()) item->GetGameObject().SetActive(true);
    if (i + 1 == BaseCapacity) item->MarkAsSaved();
  }
}

// ---- effects and visibility ----

void BackpackController::PlayEffect(const BackpackItem& item) {
  if (!_takeEffect) return;
  _takeEffect->GetTransform().SetPosition(item.GetTransform().Position());
  _takeEffect->Play();
}

void BackpackController::ClearBackpack() {
  for (const engine::Ref<BackpackItem>& item : Items)
    if (item) item->World().Destroy(&item->GetGameObject());
  // Drops the references along with the destroyed objects, so later counts and slot sums start
  // from an empty stack.
  Items.clear();
}

void BackpackController::EnableBackpack(bool enable) {
  if (_downPoint) _downPoint->GetGameObject().SetActive(enable);
}

}  // namespace game
