/*
 * Keeps each balance in step with its save record: Load copies the record in, the setters write it
 * back.
 */
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Utils/Extensions/IntExtensions.h"

namespace game {

void MoneySO::Load() { _value = SaveFile::Instance(World()).money(); }

void MoneySO::SetValue(int v) {
  _value = v;
  OnValueChanged.Invoke();
  // Written after the listeners ran, from _value rather than v, so a listener that sets the
  // balance again is kept.
  SaveFile::Instance(World()).money() = _value;
}

void MoneySO::AddSilent(int amount) {
  _value = IntExtensions::SaturatingAdd(_value, amount);
  SaveFile::Instance(World()).money() = _value;
}

void MoneySO::TriggerValueUpdate() { OnValueChanged.Invoke(); }

void KeysSO::Load() { _value = SaveFile::Instance(World()).stars(); }

void KeysSO::SetValue(int v) {
  _value = v;
  OnValueChanged.Invoke();
  SaveFile::Instance(World()).stars() = _value;
}

}  // namespace game
