/*
 * Supplies BaseCurrencyView with the money asset through IntSo; Load reads the base's fields
 * first.
 */
#include "game/UI/MoneyView.h"

#include "engine/Content/FieldReader.h"
#include "game/Scriptables/MoneySO.h"

namespace game {

void MoneyView::Load(engine::FieldReader& r) {
  BaseCurrencyView::Load(r);
  r.Field("_moneySo", _moneySo);
}

IIntSO* MoneyView::IntSo() const { return _moneySo; }

}  // namespace game
