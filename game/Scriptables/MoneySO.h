#pragma once
// The money balance: an observable integer mirrored into the save's Money of the current level.
// Listeners are told on every set; the file follows at the next save moment.

#include "game/Utils/Interfaces/IIntSO.h"
#include "game/Utils/Interfaces/ILoadable.h"
#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

class MoneySO final : public VelkScriptable, public IIntSO, public ILoadable {
 public:
  using engine::DataAsset::Load;
  /// Balance := save Money, silently.
  void Load() override;
  int Value() const override { return _value; }
  /// Stores v, tells the listeners, then writes the save record.
  void SetValue(int v) override;
  /// Changes balance and save record without telling anyone.
  void AddSilent(int amount);
  /// Tells the listeners without changing anything.
  void TriggerValueUpdate();

 private:
  int _value = 0;
};

}  // namespace game
