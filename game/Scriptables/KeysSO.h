#pragma once
// The keys balance: an observable integer mirrored into the save's Stars of the current level.

#include "game/Utils/Interfaces/IIntSO.h"
#include "game/Utils/Interfaces/ILoadable.h"
#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

class KeysSO final : public VelkScriptable, public IIntSO, public ILoadable {
 public:
  using engine::DataAsset::Load;
  void Load() override;
  int Value() const override { return _value; }
  void SetValue(int v) override;

 private:
  int _value = 0;
};

}  // namespace game
