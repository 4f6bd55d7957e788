#pragma once
// The HUD's keys counter (see BaseCurrencyView); follows `_keysSo`.

#include "game/UI/BaseCurrencyView.h"

namespace game {

class KeysSO;

class KeysView : public BaseCurrencyView {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  IIntSO* IntSo() const override;

 private:
  KeysSO* _keysSo = nullptr;  ///< The keys balance shown.
};

}  // namespace game
