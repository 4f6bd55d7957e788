#pragma once
// The money pile of a station (enter table, activity rooms, exit table): pays into MoneySO. Its
// optional effect plays while money waits in it.

#include "engine/Core/Object.h"
#include "game/Backpack/DropZones/BaseStack.h"
#include "game/Scriptables/MoneySO.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class MoneyStack final : public BaseStack<MoneySO> {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void OnAdd() override;
  void OnTake() override;

 private:
  engine::Ref<engine::ParticleSystem> _effect;  ///< Plays while money waits; optional.
};

}  // namespace game
