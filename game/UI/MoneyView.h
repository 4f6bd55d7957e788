#pragma once
// The HUD's money counter (see BaseCurrencyView); follows `_moneySo`.

#include "game/UI/BaseCurrencyView.h"

namespace game {

class MoneySO;

class MoneyView : public BaseCurrencyView {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  IIntSO* IntSo() const override;

 private:
  MoneySO* _moneySo = nullptr;  ///< The money balance shown.
};

}  // namespace game
