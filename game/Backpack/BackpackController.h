#pragma once
// A stack of items on a unit's back, bottom first, laid on `_downPoint`. The player's backpack
// takes its base capacity from a progress counter (re-read after every upgrade), pulses a haptic
// on every add and remove and accepts any dropped resource; others accept the kinds in
// AllowedDroppedResourceTypes. Endless mode lets it take items past its capacity; the extra items
// keep their slots when it ends. Raises OnItemAdded and OnItemRemoved(kind).

#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "game/Utils/GameTypes.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class BackPackSettingsSO;
class BackpackItem;
class UpgradeEvent;

class BackpackController : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  virtual bool CanAdd() const;
  virtual bool CanAdd(ResourceType type) const;
  virtual bool CanAdd(int amount) const;
  bool CanTake() const { return !Items.empty(); }
  bool CanTake(ResourceType type) const { return GetAmount(type) > 0; }
  int GetAmount(ResourceType type) const;
  bool CanAddDroppedResource(ResourceType type) const;
  bool CanAddDroppedResource(const BackpackItem& item) const;
  void EnableEndlessCapacity(float dropTakeSpeedMultiplier, int capacityAddition);
  void DisableEndlessCapacity();
  void SetBaseCapacity(int capacity) { BaseCapacity = capacity; }
  /// Closes the gaps after an item left: every item slides to its slot.
  void RemoveSpaces();
  /// World position of slot `index` (the last slot for an index past it).
  glm::vec3 GetBackpackPosition(int index) const;
  /// The same in `_downPoint`'s frame.
  glm::vec3 GetBackpackLocalPosition(int index) const;
  void PlayEffect(const BackpackItem& item);
  /// Destroys every carried item.
  void ClearBackpack();
  /// Shows or hides the stack.
  void EnableBackpack(bool enable);
  bool IsPlayer() const { return _isPlayer; }

  int Capacity() const { return BaseCapacity + _capacityAddition; }
  int GetFreeCapacity() const { return Capacity() - static_cast<int>(Items.size()); }
  bool EndlessCapacityEnabled() const { return _endlessCapacityEnabled; }
  int OverLimitItems() const { return _overLimitItems; }
  const BackPackSettingsSO* Settings() const { return _settings; }
  engine::Transform* DownPoint() const { return _downPoint.Get(); }
  /// Seconds of a flight (the settings' moveTime; 0.3 without settings).
  float MoveTime() const;

  std::set<ResourceType> AllowedDroppedResourceTypes;  ///< Kinds a non-player backpack takes from the ground.
  engine::Ref<BackpackItem> CurrentSpecificItemToAdd;  ///< The one item allowed with `_checkSpecificItemToAdd`.
  float DropTakeSpeedMultiplier = 1;                   ///< Zone speed factor; set by endless mode. Default 1.
  std::vector<engine::Ref<BackpackItem>> Items;        ///< The stack, bottom first.
  int BaseCapacity = 5000;                             ///< Capacity without additions (items). Default 5000.

  engine::Event<> OnItemAdded;
  engine::Event<ResourceType> OnItemRemoved;

 protected:
  void Start() override;

 private:
  friend class BackpackItem;
  void ReadCapacity();
  float SlotHeight(int index) const;
  float ItemHalfHeight(int index) const;

  const BackPackSettingsSO* _settings = nullptr;  ///< Capacities, arc curve, flight time.
  engine::Ref<engine::Transform> _downPoint;      ///< Base of the stack; carried items become its children.
  bool _isPlayer = true;                          ///< The player's backpack (see the class comment). Default true.
  bool _checkSpecificItemToAdd = false;           ///< Only CurrentSpecificItemToAdd may be added from the ground.
  std::string _capacityUpgrade;                   ///< Progress name whose level indexes the settings' capacity.
  UpgradeEvent* _upgradeEvent = nullptr;  ///< Raised after any upgrade; the player's backpack re-reads its capacity.
  engine::Ref<engine::ParticleSystem> _takeEffect;  ///< Played at an item landing in the stack; optional.

  bool _endlessCapacityEnabled = false;
  int _capacityAddition = 0;
  int _overLimitItems = 0;
  engine::ScopedConnection _upgradeConnection;
};

}  // namespace game
