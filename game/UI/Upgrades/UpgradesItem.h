#pragma once
// One row of the upgrades panel, bound to one progress counter through `_progressCaller`: shows
// the next level's cost (or "free", or "max"), whether the balance covers it, a lock by player
// level and a fill bar of the levels bought; `_button` buys one level at once (no coin flight)
// when the balance covers it and the caller's own condition holds. Refreshes on every progress
// broadcast while the panel is open. Needs the price list and the MoneySO.

#include <string>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class MoneySO;
class PriceListSO;
class ProgressCaller;
class ProgressEvent;
class UpgradeEvent;
class UpgradesUnlockLevelsSO;
struct PriceItem;
struct UpgradesUnlockLevelItem;

class UpgradesItem : public engine::Component {
 public:
  /// The counter that holds the player level.
  static constexpr const char* kPlayerLevelProgress = "PlayerLevel";

  void Load(engine::FieldReader& r) override;

  /// The panel opened (true) or closed: refreshes, and sets the fill at once.
  void SetActive(bool f);
  /// Bound to `_button`: buys the next level when it can.
  void UpgradeClick();

  bool IsActive() const { return _isActive; }
  /// The next level's cost: 0 when free, −1 when every level is bought (or the row has no prices).
  int NextCost() const;
  /// The player level (as shown) the next level needs is not reached.
  bool IsLocked() const;
  /// UpgradeClick would buy now: a level left, the balance covers it, the caller's condition
  /// holds and the player level is reached.
  bool CanBuy() const;
  /// The buy button (null without one).
  engine::Button* GetButton() const { return _button.Get(); }

 protected:
  void Awake() override;

 private:
  void Refresh();
  void FindRows();
  void OnProgress(const std::string& progress);
  void Buy();
  int Level() const;
  int LevelsCount() const;
  int RequiredPlayerLevel() const;

  MoneySO* _money = nullptr;                                ///< The balance (required).
  ProgressEvent* _onProgressUpdated = nullptr;              ///< Refreshes the open row.
  engine::Ref<engine::Text> _cost;                          ///< The next cost, shown only above 0.
  engine::Ref<engine::GameObject> _moneyIcon;               ///< Shown when the balance covers a cost above 0.
  engine::Ref<engine::GameObject> _disableMoneyIcon;        ///< Shown when it does not.
  engine::Ref<engine::GameObject> _freeGm;                  ///< Shown when the next level costs 0.
  engine::Ref<engine::GameObject> _maxGm;                   ///< Shown when every level is bought.
  engine::Ref<engine::GameObject> _locked;                  ///< Shown while the player level is too low.
  engine::Ref<engine::Text> _lockedLvl;                     ///< The player level needed, as shown.
  PriceListSO* _priceList = nullptr;                        ///< Costs of the counter (required).
  engine::Ref<engine::Button> _button;                      ///< Buys; hidden while locked.
  engine::Ref<engine::Button> _rvButton;                    ///< The rewarded-video button: not offered, hidden.
  engine::Ref<ProgressCaller> _progressCaller;              ///< The counter this row raises (required).
  engine::Ref<engine::Image> _fill;                         ///< Fill of the levels bought.
  UpgradeEvent* _upgradeEvent = nullptr;                    ///< Raised after each purchase.
  UpgradesUnlockLevelsSO* _upgradesUnlockLevels = nullptr;  ///< Player levels each level of the counter needs.

  const PriceItem* _priceItem = nullptr;
  const UpgradesUnlockLevelItem* _levelItem = nullptr;
  bool _isActive = false;
  glm::vec3 _initialScale{1.0f};
  engine::Tween _fillTween;
  engine::ScopedConnection _progressConnection;
  engine::ScopedConnection _buttonConnection;
  engine::ScopedConnection _priceListReloadedConnection;
  engine::ScopedConnection _unlockLevelsReloadedConnection;
};

}  // namespace game
