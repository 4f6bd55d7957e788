/*
 * Runs one row that sells levels of a progress counter. The level is read afresh from the
 * ProgressCaller, and cost and lock follow from it through two list rows that FindRows caches, so
 * Awake has to run first. Refresh redraws the row on opening or closing, on a list reload and on
 * progress broadcasts while open. A click passes CanBuy, pays, then lets Buy raise the counter and
 * play the effects.
 */
#include "game/UI/Upgrades/UpgradesItem.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Ease.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiTweens.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "game/Sound/Sounds.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/StringExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/MoneyLedger.h"

namespace game {

namespace {
constexpr float kFillDuration = 0.25f;  // seconds of the fill after a purchase

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* go = object.Get()) go->SetActive(shown);
}
}  // namespace

void UpgradesItem::Load(engine::FieldReader& r) {
  r.Field("_money", _money);
  r.Field("_onProgressUpdated", _onProgressUpdated);
  r.Field("_cost", _cost);
  r.Field("_moneyIcon", _moneyIcon);
  r.Field("_disableMoneyIcon", _disableMoneyIcon);
  r.Field("_freeGm", _freeGm);
  r.Field("_maxGm", _maxGm);
  r.Field("_locked", _locked);
  r.Field("_lockedLvl", _lockedLvl);
  r.Field("_priceList", _priceList);
  r.Field("_button", _button);
  r.Field("_rvButton", _rvButton);
  r.Field("_progressCaller", _progressCaller);
  r.Field("_fill", _fill);
  r.Field("_upgradeEvent", _upgradeEvent);
  r.Field("_upgradesUnlockLevels", _upgradesUnlockLevels);
}

void UpgradesItem::Awake() {
  const std::string& name = GetGameObject().GetName();
  // Taken before a purchase can start a pop-up, so Buy hands each pop the resting scale and not
  // one caught mid-animation.
  _initialScale = GetTransform().LocalScale();
  if (!_progressCaller) {
    engine::Log::Error(name + ": UpgradesItem has no _progressCaller; the row shows nothing to buy");
  } else {
    FindRows();
    if (!_priceItem)
      engine::Log::Error(name + ": UpgradesItem no price item for " + _progressCaller->GetProgressName());
  }
  // An edit of either list while the game runs reads its rows anew: look them up again.
  auto reloaded = [this] {
    FindRows();
    Refresh();
  };
  if (_priceList) _priceListReloadedConnection = _priceList->OnReloaded.Subscribe(this, reloaded);
  if (_upgradesUnlockLevels)
    _unlockLevelsReloadedConnection = _upgradesUnlockLevels->OnReloaded.Subscribe(this, reloaded);
  if (!_money) engine::Log::Error(name + ": UpgradesItem has no _money; nothing can be bought");
  if (_onProgressUpdated) _progressConnection = _onProgressUpdated->Subscribe(this, &UpgradesItem::OnProgress);
  if (auto* button = _button.Get()) _buttonConnection = button->OnClick.Subscribe(this, [this] { UpgradeClick(); });
  // There is no ad system: the rewarded-video purchase is not offered.
  if (auto* rv = _rvButton.Get()) rv->GetGameObject().SetActive(false);
}

// Caches pointers into the two lists by the counter's name. Either stays null without its list,
// which then reads as no prices or as no player level needed.
void UpgradesItem::FindRows() {
  if (!_progressCaller) return;
  const std::string& progress = _progressCaller->GetProgressName();
  _levelItem = _upgradesUnlockLevels ? _upgradesUnlockLevels->GetItem(progress) : nullptr;
  _priceItem = _priceList ? _priceList->GetItem(progress) : nullptr;
}

int UpgradesItem::Level() const { return _progressCaller ? _progressCaller->GetProgress() : 0; }

int UpgradesItem::LevelsCount() const { return _priceItem ? static_cast<int>(_priceItem->Costs.size()) : 0; }

// The level doubles as the index of the next cost. With Costs {0, 50, 120}, level 0 gives 0
// (free), level 2 gives 120 and level 3 gives -1.
int UpgradesItem::NextCost() const {
  const int level = Level();
  return level < LevelsCount() ? _priceItem->Costs[static_cast<std::size_t>(std::max(level, 0))] : -1;
}

int UpgradesItem::RequiredPlayerLevel() const {
  // The list holds shown levels (counter + 1); the counter needed is one less.
  if (!_levelItem || _levelItem->PlayerLevelsToUnlock.empty()) return 0;
  // If the list's label for the current level is 5, this gives 4: a player counter of 3 is locked
  // and 4 is open, while Refresh adds the 1 back and shows 5.
  return _levelItem->LockLabelLevel(Level()) - 1;
}

bool UpgradesItem::IsLocked() const {
  return SaveFile::Of(*this).GetProgress(kPlayerLevelProgress) < RequiredPlayerLevel();
}

void UpgradesItem::SetActive(bool f) {
  _isActive = f;
  Refresh();
  const int count = LevelsCount();
  if (auto* fill = _fill.Get()) {
    // A fill still running from a purchase would go on writing over the amount set here. Two of
    // four levels give 0.5; a row without prices gives 0 instead of dividing by zero.
    _fillTween.Kill();
    fill->SetFillAmount(count > 0 ? static_cast<float>(Level()) / static_cast<float>(count) : 0.0f);
  }
}

// Ignores which counter changed, because the player level can unlock this row just as its own
// counter can change the cost. A closed row catches up in SetActive.
void UpgradesItem::OnProgress(const std::string&) {
  if (_isActive) Refresh();
}

void UpgradesItem::Refresh() {
  const int required = RequiredPlayerLevel();
  const bool locked = IsLocked();
  SetShown(_locked, locked);
  if (auto* text = _lockedLvl.Get()) text->SetText(std::to_string(required + 1));
  const int cost = NextCost();
  const int balance = _money ? _money->Value() : 0;
  if (auto* text = _cost.Get()) {
    text->SetText(StringExtensions::PrettifyNumber(cost));
    text->GetGameObject().SetActive(cost > 0);
  }
  SetShown(_maxGm, cost < 0);
  SetShown(_freeGm, cost == 0);
  SetShown(_moneyIcon, cost > 0 && balance >= cost);
  SetShown(_disableMoneyIcon, cost > 0 && balance < cost);
  if (auto* button = _button.Get()) {
    const bool callable = _progressCaller && _progressCaller->HasConditionToCall();
    button->SetInteractable(cost != -1 && balance >= cost && callable);
    button->GetGameObject().SetActive(!locked);
  }
}

bool UpgradesItem::CanBuy() const {
  if (!_money || !_progressCaller) return false;
  const int cost = NextCost();
  // A caller that refuses to raise its counter would take the money for nothing.
  return cost >= 0 && _money->Value() >= cost && _progressCaller->HasConditionToCall() && !IsLocked();
}

void UpgradesItem::UpgradeClick() {
  // Tested again because the button's state dates from the last Refresh, which a change of balance
  // alone does not call.
  if (!CanBuy()) return;
  const int cost = NextCost();
  if (cost > 0) _money->SetValue(_money->Value() - cost);
  // Runs before Buy raises the counter, so Level() + 1 is the level being bought: going from 2 to
  // 3 records 3.
  MoneyLedger::Of(*this).Spent(_progressCaller->GetProgressName(), Level() + 1, cost);
  Buy();
}

// Expects a passed CanBuy, since _progressCaller is used unchecked. It does not call Refresh; the
// new cost appears when a progress broadcast reaches OnProgress.
void UpgradesItem::Buy() {
  _progressCaller->Call();
  if (_upgradeEvent) _upgradeEvent->Invoke();
  TweenExtensions::DoPopUp(GetTransform(), {.targetScale = _initialScale});
  Sounds::Play(*this, SoundType::Buy, 1.0f);
  // Read after Call, so the bar and the analytics event get the raised counter.
  const int level = Level();
  if (auto* fill = _fill.Get()) {
    _fillTween.Kill();
    const int count = LevelsCount();
    _fillTween = engine::DoFillAmount(*fill, count > 0 ? static_cast<float>(level) / static_cast<float>(count) : 0.0f,
                                      kFillDuration)
                     .SetEase(engine::Ease::InOutQuad);
  }
  Analytics::Design("Upgrade", _progressCaller->GetProgressName(), std::to_string(level), true, true);
}

}  // namespace game
