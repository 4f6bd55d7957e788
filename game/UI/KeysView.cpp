/*
 * Supplies BaseCurrencyView with the keys asset through IntSo; Load reads the base's fields first.
 */
#include "game/UI/KeysView.h"

#include "engine/Content/FieldReader.h"
#include "game/Scriptables/KeysSO.h"

namespace game {

void KeysView::Load(engine::FieldReader& r) {
  BaseCurrencyView::Load(r);
  r.Field("_keysSo", _keysSo);
}

IIntSO* KeysView::IntSo() const { return _keysSo; }

}  // namespace game
