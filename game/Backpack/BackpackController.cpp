#include "game/Backpack/BackpackController.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/BackpackItem.h"
#include "game/Scriptables/Events/ProgressEvent.h"

namespace game {

void BackpackController::Load(engine::FieldReader& r) {
  r.Field("_settings", _settings);
  r.Field("_downPoint", _downPoint);
  r.Field("_isPlayer", _isPlayer);
  r.Field("_checkSpecificItemToAdd", _checkSpecificItemToAdd);
  r.Field("_capacityUpgrade", _capacityUpgrade);
  r.Field("_upgradeEvent", _upgradeEvent);
  r.Field("_takeEffect", _takeEffect);
}

bool BackpackController::CanAdd() const { return _endlessCapacityEnabled || static_cast<int>(Items.size()) < Capacity(); }
bool BackpackController::CanAdd(ResourceType) const { return CanAdd(); }
bool BackpackController::CanAdd(int amount) const {
  return _endlessCapacityEnabled || Capacity() >= static_cast<int>(Items.size()) + amount;
}
int BackpackController::GetAmount(ResourceType) const { return 0; }
bool BackpackController::CanAddDroppedResource(ResourceType) const { return true; }
bool BackpackController::CanAddDroppedResource(const BackpackItem&) const { return true; }
void BackpackController::EnableEndlessCapacity(float, int) {}
void BackpackController::DisableEndlessCapacity() {}
void BackpackController::RemoveSpaces() {}
glm::vec3 BackpackController::GetBackpackPosition(int) const { return {}; }
glm::vec3 BackpackController::GetBackpackLocalPosition(int) const { return {}; }
void BackpackController::PlayEffect(const BackpackItem&) {}
void BackpackController::ClearBackpack() {}
void BackpackController::EnableBackpack(bool) {}
float BackpackController::MoveTime() const { return 0.3f; }
void BackpackController::Start() {}

}  // namespace game
