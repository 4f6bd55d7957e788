#include "game/Backpack/DropZones/BaseStack.h"

#include <limits>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {
// Adds without overflow: a sum past the int range stops at its end.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}
}  // namespace

template <class T>
void BaseStack<T>::Load(engine::FieldReader& r) {
  Warehouse::Load(r);
  r.Field("_playerRef", _playerRef);
  r.Field("_intAsset", _intAsset);
  r.Field("_takeDuration", _takeDuration);
  r.Field("_moveCurve", _moveCurve);
  r.Field("_onTake", _onTake);
  r.Field("_popTransform", _popTransform);
  r.Field("_takePopup", _takePopup);
  r.Field("_takePopupSpawnTr", _takePopupSpawnTr);
}

template <class T>
int BaseStack<T>::SavedStack() const {
  return SaveFile::Instance().warehouses().Get(_id);
}

template <class T>
void BaseStack<T>::SetSavedStack(int value) {
  SaveFile::Instance().warehouses()[_id] = value;
}

template <class T>
void BaseStack<T>::Add(int amount, int visualAmount, engine::Transform& from) {
  SetSavedStack(SaturatingAdd(SavedStack(), amount));
  if (amount > 0) OnAdd();
  (void)visualAmount;
  (void)from;
}

template <class T>
void BaseStack<T>::GiveToPlayer() {}

template <class T>
void BaseStack<T>::Awake() {
  _intSo = _intAsset;
  InitCapacity();
  if (!SaveFile::Instance().warehouses().Contains(_id)) SetSavedStack(0);
}

template <class T>
void BaseStack<T>::OnDestroy() {}

template <class T>
void BaseStack<T>::Update() {
  if (_playerIn) GiveToPlayer();
}

template <class T>
void BaseStack<T>::OnTriggerEnter(engine::Collider& other) {
  if (IsPlayerCollider(other)) _playerIn = true;
}

template <class T>
void BaseStack<T>::OnTriggerExit(engine::Collider& other) {
  if (IsPlayerCollider(other)) _playerIn = false;
}

template <class T>
bool BaseStack<T>::IsPlayerCollider(const engine::Collider& other) const {
  (void)other;
  return false;
}

template <class T>
void BaseStack<T>::SpawnSavedItems() {}

template <class T>
void BaseStack<T>::OnPopped(bool shown) {
  if (shown) SpawnSavedItems();
}

template <class T>
bool BaseStack<T>::CanMove(float& timer, int moved) const {
  (void)timer;
  (void)moved;
  return true;
}

template <class T>
engine::Routine BaseStack<T>::AddRoutine(int visualAmount, engine::Ref<engine::Transform> from) {
  (void)visualAmount;
  (void)from;
  co_return;
}

template <class T>
engine::Routine BaseStack<T>::GiveRoutine(int moneyFeelAmount) {
  (void)moneyFeelAmount;
  co_return;
}

template class BaseStack<MoneySO>;
template class BaseStack<KeysSO>;

}  // namespace game
