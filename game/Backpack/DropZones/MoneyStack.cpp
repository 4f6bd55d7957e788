/*
 * Starts the optional effect before the base pile handles an added item, and stops it before the
 * base handles a take.
 */
#include "game/Backpack/DropZones/MoneyStack.h"

#include "engine/Content/FieldReader.h"
#include "engine/Services/ParticleSystem.h"

namespace game {

void MoneyStack::Load(engine::FieldReader& r) {
  BaseStack::Load(r);
  r.Field("_effect", _effect);
}

void MoneyStack::OnAdd() {
  if (_effect) _effect->Play();
  BaseStack::OnAdd();
}

void MoneyStack::OnTake() {
  if (_effect) _effect->Stop();
  BaseStack::OnTake();
}

}  // namespace game
