#pragma once
// The buy spot of one progress counter: an ActivationPlate with a label (name, next cost, money
// icon). When the bar fills and the balance covers the cost, coins fly from the player onto the
// plate; when they have landed the cost is taken and the UpgradeModule raises the counter. A
// short balance fills the bar to the covered share (red) and shakes the label. Needs its
// ActivationPlate, the UpgradeModule of its counter, MoneySO, PriceListSO and PlayerRefSO.
// Raises OnUpgraded once per purchase; listens to the plate, the balance and the module.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Image;
class ParticleSystem;
class Template;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ActivationPlate;
class ILeader;
class MoneySO;
class PlayerRefSO;
class PriceListSO;
struct PriceItem;
class UpgradeModule;
class UpgradePlateNamesSO;

class UpgradePlate final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// Initialises if needed, then shows the current state: the next cost, or (all levels bought)
  /// the activation plate removed, at once with `instant`, else popped down over 0.3 s.
  void Init(bool instant);
  /// Starts a purchase when none is running, a level is left and the balance covers its cost.
  void TryUpgrade();
  /// Initialises if needed; true while a level is left to buy.
  bool HaveUpgrades();
  /// The first level costs nothing.
  bool IsFree() const;
  bool ShouldShowCam() const { return true; }
  PriceListSO* GetPriceList() const { return _priceList; }
  /// The counter's level is above 0.
  bool HasUnlocked() const;
  /// The module's unlock condition for the next level holds.
  bool HasCondition() const;

  /// The counter's name (the module's).
  const std::string& Progress() const;
  /// The counter's saved level.
  int Level() const;
  /// The cost of the next level; 0 when none is left or there is no price row.
  int NextCost() const;
  /// A level is left and the balance covers its cost.
  bool CanAfford() const;
  /// A purchase is under way (coins in flight).
  bool IsUpgrading() const { return _isUpgrading; }
  ActivationPlate* GetActivationPlate() const { return _activationPlate.Get(); }
  UpgradeModule* GetUpgradeModule() const { return _upgradeModule.Get(); }

  /// Once per purchase, when the module raises its own OnUpgraded.
  engine::Event<> OnUpgraded;

 protected:
  void Awake() override;

 private:
  void Initialize();
  void OnTryUpgrade(ILeader& leader);
  void OnActivationStarted();
  void OnEntered(ILeader& leader);
  void OnBalanceChanged();
  void OnPriceListReloaded();
  bool HasLevelLeft() const;
  engine::Routine ShakeRoutine();
  engine::Routine ShakeLeg(glm::vec3 from, glm::vec3 to, float legDuration);
  engine::Routine DropRoutine(int level, int cost);

  engine::Ref<ActivationPlate> _activationPlate;  ///< The plate that triggers buying.
  PriceListSO* _priceList = nullptr;              ///< The price table (Costs per level).
  engine::Ref<engine::Text> _cost;                ///< Shows the next level's cost.
  MoneySO* _money = nullptr;                      ///< The balance.
  int _dropMoneyAmount = 10;  ///< Coins flown per purchase, whatever the cost. Default 10, at least 0.
  float _dropRate = 0.1f;  ///< Seconds between the first two coins; ×0.9 after coins 0, 5, 10… Default 0.1, at least 0.
  const engine::Template* _moneyItem = nullptr;    ///< The flying coin (a template with a MoneyItem).
  PlayerRefSO* _playerRef = nullptr;               ///< The player, whose routine flies the coins.
  engine::Ref<engine::Image> _moneyIcon;           ///< The label's money icon.
  std::string _moneyIconActive;                    ///< Icon sprite while the balance covers the cost.
  std::string _moneyIconInactive;                  ///< Icon sprite while it does not.
  engine::Ref<engine::Transform> _canvas;          ///< The label holder that shakes.
  engine::Ref<UpgradeModule> _upgradeModule;       ///< Names the counter and performs the unlock.
  engine::Ref<engine::ParticleSystem> _buyEffect;  ///< Played after each purchase; optional.
  UpgradePlateNamesSO* _plateNames = nullptr;      ///< Display names of plates.
  engine::Ref<engine::Text> _name;                 ///< Shows this plate's name.
  glm::vec2 _shakePlus{0.25f, -0.25f};  ///< First shake offset (m): x on world x, y on world z. Default (0.25, −0.25).
  float _shakeFadeMod = 1;              ///< Swing to the other side, times `_shakePlus`. Default 1.
  float _shakeDuration = 0.15f;         ///< Seconds of the whole shake (three legs). Default 0.15, above 0.

  engine::RoutineHandle _shakeRoutine;
  glm::vec3 _initialPos{0.0f};
  bool _isUpgrading = false;
  bool _isInit = false;
  const PriceItem* _priceItem = nullptr;
  std::vector<int> _knownCosts;  // the row's costs as last read, to tell an edit of this row from others
  engine::ScopedConnection _activatedConnection;
  engine::ScopedConnection _activationStartedConnection;
  engine::ScopedConnection _enteredConnection;
  engine::ScopedConnection _balanceConnection;
  engine::ScopedConnection _moduleUpgradedConnection;
  engine::ScopedConnection _priceListReloadedConnection;
};

}  // namespace game
