/*
 * Keeps a pile's amount in the save and shows part of it as coins, changing the two separately.
 * Add raises the saved amount first, then a coroutine brings coins in. Entering the trigger sets
 * `_playerIn`, after which Update credits and zeroes the saved amount before another coroutine
 * empties `_itemList`. Coins join through AddItemManual with a null `from`, which keeps the store
 * from counting them into the save a second time.
 */
#include "game/Backpack/DropZones/BaseStack.h"

#include <algorithm>
#include <type_traits>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/Haptics.h"
#include "game/Backpack/MoneyItem.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Sound/Sounds.h"
#include "game/UI/MoneyTakePopup.h"
#include "game/Units/Player.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/MoneyLedger.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {
constexpr int kTwoBeatsAbove = 300;          // a credit above this many gives a second beat
constexpr float kAddJumpTime = 0.25f;        // seconds of a paid-in coin's jump into its slot
constexpr float kSpawnJumpTime = 0.01f;      // seconds of a restored coin's jump (it is already in its slot)
constexpr int kItemsPerFrame = 10;           // a layer's coins leave in groups of this many per frame
constexpr float kTakePitchStep = 1 / 30.0f;  // pitch rise of the take sound per layer
}  // namespace

template <class T>
void BaseStack<T>::Load(engine::FieldReader& r) {
  Warehouse::Load(r);
  r.Field("_playerRef", _playerRef);
  r.Field("_intAsset", _intAsset);
  // Has to stay above 0 because CanMove divides by it.
  r.Field("_takeDuration", _takeDuration, engine::Limit::Above(0));
  r.Field("_moveCurve", _moveCurve);
  r.Field("_onTake", _onTake);
  r.Field("_popTransform", _popTransform);
  r.Field("_takePopup", _takePopup);
  r.Field("_takePopupSpawnTr", _takePopupSpawnTr);
}

// ---- the saved amount ----

template <class T>
int BaseStack<T>::SavedStack() const {
  return SaveFile::Of(*this).warehouses().Get(_id);
}

template <class T>
void BaseStack<T>::SetSavedStack(int value) {
  SaveFile::Of(*this).warehouses()[_id] = value;
}

// ---- lifecycle ----

template <class T>
void BaseStack<T>::Awake() {
  _intSo = _intAsset;
  if (!_intSo) engine::Log::Error("Pile " + GetGameObject().GetName() + " has no currency (_intAsset) to pay into");
  if (_id.empty())
    engine::Log::Error("Pile " + GetGameObject().GetName() + " has no _id: every pile needs a unique id");
  // This override replaces Warehouse::Awake, so the limits are set here. It has to come before
  // SpawnSavedItems, which caps its coins by `_capacity`.
  InitCapacity();
  if (!SaveFile::Of(*this).warehouses().Contains(_id)) SetSavedStack(0);
  if (!_popTransform) {
    SpawnSavedItems();
  } else {
    _poppedConnection = _popTransform->OnPopped.Subscribe(this, &BaseStack::OnPopped);
  }
}

template <class T>
void BaseStack<T>::OnDestroy() {
  _poppedConnection.Release();
}

template <class T>
void BaseStack<T>::OnPopped(bool shown) {
  if (shown) SpawnSavedItems();
}

template <class T>
void BaseStack<T>::SpawnSavedItems() {
  // Only the coins are capped: 500 saved with a capacity of 60 creates 60 coins, and the player is
  // still credited 500.
  const int n = std::min(SavedStack(), _capacity);
  for (int i = 0; i < n; ++i) {
    BackpackItem* item = CreateItem(GetSlotPosition(i), GetDropRotation(), nullptr);
    if (!item) break;
    AddItemManual(item, kSpawnJumpTime, nullptr, false, true, glm::vec3(0.0f), {});
  }
  if (n > 0) OnAdd();
}

// ---- paying in ----

template <class T>
void BaseStack<T>::Add(int amount, int visualAmount, engine::Transform& from) {
  SetSavedStack(IntExtensions::SaturatingAdd(SavedStack(), amount));
  // Compiled into the MoneySO pile only; keys do not go through the ledger.
  if constexpr (std::is_same_v<T, MoneySO>) MoneyLedger::Of(*this).PaidIntoPile(amount);
  if (amount > 0) OnAdd();
  if (visualAmount > 0) StartCoroutine(AddRoutine(visualAmount, engine::Ref<engine::Transform>(&from)));
}

template <class T>
bool BaseStack<T>::CanMove(float& timer, int moved) const {
  // Meant to be polled once per frame, since each call adds that frame's share of `_takeDuration`.
  // The first coin (`moved` 0) has threshold 0 and passes at once. With a flat curve of 0.05 and a
  // duration of 2, each later coin waits about 0.1 s. Time beyond the threshold is dropped, not
  // carried over.
  timer += engine::Time::DeltaTime() / _takeDuration;
  const float threshold = moved == 0 ? 0.0f : _moveCurve.Evaluate(static_cast<float>(moved - 1));
  if (threshold > timer) return false;
  timer = 0;
  return true;
}

template <class T>
engine::Routine BaseStack<T>::AddRoutine(int visualAmount, engine::Ref<engine::Transform> from) {
  float timer = 0;
  int moved = 0;
  // A payer that is gone (a student flown away) leaves its coins coming from where it last was.
  glm::vec3 source = from ? from->Position() : GetTransform().Position();
  for (int i = 0; i < visualAmount; ++i) {
    // `timer` and `moved` are captured by reference; they live in the coroutine's frame and so
    // keep their values while it is suspended.
    co_await engine::WaitUntil([&] { return CanMove(timer, moved); });
    moved += 1;
    if (from) source = from->Position();
    BackpackItem* item = CreateItem(source, glm::quat(1, 0, 0, 0), nullptr);
    if (!item) co_return;
    // With destroyIfMax set, a coin past the display limit, or one that leaves the store full, is
    // destroyed on landing, so a large payment does not heap up coins.
    AddItemManual(item, kAddJumpTime, nullptr, false, true, glm::vec3(0.0f), {});
  }
}

// ---- paying out ----

template <class T>
void BaseStack<T>::Update() {
  if (_playerIn) GiveToPlayer();
}

template <class T>
void BaseStack<T>::GiveToPlayer() {
  int moneyFeelAmount = 1;
  const int amount = SavedStack();
  if (amount > 0) {
    if (amount > kTwoBeatsAbove) moneyFeelAmount = 2;
    if (_intSo) _intSo->SetValue(IntExtensions::SaturatingAdd(_intSo->Value(), amount));
    if constexpr (std::is_same_v<T, MoneySO>) MoneyLedger::Of(*this).CollectedFromPile(amount);
    // GiveToPlayer runs every frame while the player stays, so zeroing here is what stops the same
    // amount from being credited again on the next frame.
    SetSavedStack(0);
    OnTake();
    if (_takePopup) {
      engine::Transform* parent = _takePopupSpawnTr ? _takePopupSpawnTr.Get() : &GetTransform();
      if (auto* popup = engine::Instantiate<MoneyTakePopup>(*_takePopup, parent))
        popup->Show(amount);
      else
        engine::Log::Error("Pile " + GetGameObject().GetName() + ": _takePopup carries no MoneyTakePopup");
    }
  }
  // The credit above happens even during a run, which then collects the new coins itself because
  // it loops until the list is empty. Coins that arrive after a run has ended start a new one,
  // even with nothing left to credit.
  if (_routine.IsRunning() || _itemList.empty()) return;
  if (_onTake) _onTake->Call();
  _routine = StartCoroutine(GiveRoutine(moneyFeelAmount));
}

template <class T>
engine::Routine BaseStack<T>::GiveRoutine(int moneyFeelAmount) {
  float timer = 0;
  int moved = 0;
  while (true) {
    if (_itemList.empty()) break;
    // With 3 by 4 slots and 30 coins the passes remove 12, 12 and 6. The size is fixed before the
    // pauses below, during which the list can change, hence the second empty check in the loop.
    const int layer = std::min(_rightAmount * _forwardAmount, ItemAmount());
    for (int i = 0; i < layer && !_itemList.empty(); ++i) {
      const engine::Ref<BackpackItem> top = _itemList.back();
      _itemList.pop_back();
      if (BackpackItem* item = top.Get()) {
        auto* coin = dynamic_cast<MoneyItem*>(item);
        Player* player = _playerRef ? _playerRef->Instance() : nullptr;
        if (coin && player && item->GetGameObject().ActiveInHierarchy()) {
          coin->MoveTo(player->GetTransform(), glm::vec3(0, 1, 0), _playerIn, true);
        } else {
          // Hidden coins, coins of another kind and coins with nobody to fly to just go.
          item->World().Destroy(&item->GetGameObject());
        }
      }
      // Pauses after coins 0, 10, 20 and so on: a layer of 25 leaves as 1, 10, 10 and 4 coins.
      if (i % kItemsPerFrame == 0) co_await engine::NextFrame();
    }
    // Raised before the wait, so the first layer is paced by the curve's value at 0 instead of
    // passing on the zero threshold.
    moved += 1;
    co_await engine::WaitUntil([&] { return CanMove(timer, moved); });
    // Each pass uses up one beat, so a second beat needs a second layer. The pitches are 1 + 1/30
    // and 1 + 2/30.
    if (moneyFeelAmount > 0) {
      engine::Haptics::Play(engine::HapticType::LightImpact);
      Sounds::Play(*this, SoundType::Take, 1 + static_cast<float>(moved) * kTakePitchStep);
      moneyFeelAmount -= 1;
    }
  }
  _routine = {};
}

// ---- the trigger volume ----

template <class T>
bool BaseStack<T>::IsPlayerCollider(const engine::Collider& other) const {
  const Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  // Compares object addresses, so a collider on a child object of the player does not count.
  return player && &other.GetGameObject() == &player->GetGameObject();
}

template <class T>
void BaseStack<T>::OnTriggerEnter(engine::Collider& other) {
  if (IsPlayerCollider(other)) _playerIn = true;
}

template <class T>
void BaseStack<T>::OnTriggerExit(engine::Collider& other) {
  if (IsPlayerCollider(other)) _playerIn = false;
}

// The template's bodies live in this .cpp, so a pile for another currency needs its own
// instantiation here and a matching extern line in the header.
template class BaseStack<MoneySO>;
template class BaseStack<KeysSO>;

}  // namespace game
