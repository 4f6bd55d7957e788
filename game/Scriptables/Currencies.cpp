/*
 * Mirrors the money and keys balances between memory and the current level's save record.
 */
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"

namespace game {

void MoneySO::Load() { _value = SaveFile::Instance().money(); }

void MoneySO::SetValue(int v) {
  _value = v;
  OnValueChanged.Invoke();
  // Stores _value, not v: a listener that set the balance again during Invoke keeps its newer
  // amount.
  SaveFile::Instance().money() = _value;
}

void MoneySO::AddSilent(int amount) {
  _value += amount;
  SaveFile::Instance().money() = _value;
}

void MoneySO::TriggerValueUpdate() { OnValueChanged.Invoke(); }

void KeysSO::Load() { _value = SaveFile::Instance().stars(); }

void KeysSO::SetValue(int v) {
  _value = v;
  OnValueChanged.Invoke();
  SaveFile::Instance().stars() = _value;
}

}  // namespace game
