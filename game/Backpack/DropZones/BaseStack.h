#pragma once
// A pile of one currency lying on the floor: the real amount waits in the save (`SavedStack`,
// under the store id in the level's Warehouses map) and a limited number of coins shows it on
// the store's grid. Stations pay in with Add; the player walking into the trigger volume gets the
// whole amount credited to the currency at once, then the coins fly into the player layer by
// layer, with one beat of haptic and sound (two for a credit above 300). Coins carry no value:
// the amount is saved before any coin exists and credited before any coin moves.
// Needs a trigger collider on its object; the resource's template must carry a MoneyItem.

#include "engine/Core/Object.h"
#include "engine/Services/AnimationCurve.h"
#include "game/Backpack/DropZones/Warehouse.h"

namespace engine {
class Collider;
class Template;
class Transform;
}  // namespace engine

namespace game {

class IIntSO;
class KeysSO;
class MoneySO;
class PlayerRefSO;
class PopTransform;
class ProgressCaller;

template <class T>
class BaseStack : public Warehouse {
 public:
  void Load(engine::FieldReader& r) override;

  /// Adds `amount` to the saved amount at once (OnAdd when above 0), then brings `visualAmount`
  /// coins from `from`'s position into the pile, paced by `_moveCurve`. Several calls run side
  /// by side. The amount is never capped; the coins are (see the store's limits).
  void Add(int amount, int visualAmount, engine::Transform& from);
  /// The currency waiting in the pile (the save's value under the id; 0 without an entry).
  virtual int SavedStack() const;
  virtual void SetSavedStack(int value);
  /// Credits the saved amount and starts the give run (called every frame while the player is in).
  void GiveToPlayer();

  bool PlayerIn() const { return _playerIn; }
  bool IsGiving() const { return _routine.IsRunning(); }
  IIntSO* Currency() const { return _intSo; }

 protected:
  void Awake() override;
  void Start() override {}  // a pile never runs the store's saved-item loading
  void OnDestroy() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Hooks for subclasses: money was added (amount above 0, or saved coins restored); the pile
  /// was credited.
  virtual void OnAdd() {}
  virtual void OnTake() {}

 private:
  bool IsPlayerCollider(const engine::Collider& other) const;
  void SpawnSavedItems();
  void OnPopped(bool shown);
  bool CanMove(float& timer, int moved) const;
  engine::Routine AddRoutine(int visualAmount, engine::Ref<engine::Transform> from);
  engine::Routine GiveRoutine(int moneyFeelAmount);

  PlayerRefSO* _playerRef = nullptr;  ///< The player: its collider is recognised, coins fly to it.
  T* _intAsset = nullptr;             ///< The currency this pile pays into.
  float _takeDuration = 1;            ///< Seconds scale of the pacing curve. Default 1, above 0.
  /// Pacing: normalised wait before coin or layer n (n ≥ 1), evaluated at n − 1. Default 0.05 flat.
  engine::AnimationCurve _moveCurve = engine::AnimationCurve::Constant(0, 1, 0.05f);
  engine::Ref<ProgressCaller> _onTake;           ///< Called each time a give run starts; optional.
  engine::Ref<PopTransform> _popTransform;       ///< When set, saved coins are spawned once it has popped in; optional.
  const engine::Template* _takePopup = nullptr;  ///< MoneyTakePopup template created on each credit; optional.
  engine::Ref<engine::Transform> _takePopupSpawnTr;  ///< Parent of the popup; optional (the pile itself).

  bool _playerIn = false;
  IIntSO* _intSo = nullptr;
  engine::RoutineHandle _routine;  // the give run
  engine::ScopedConnection _poppedConnection;
};

extern template class BaseStack<MoneySO>;
extern template class BaseStack<KeysSO>;

}  // namespace game
