/*
 * Turns the purchase of the upgrade plate into a game reset: Awake subscribes to the plate, and
 * its event calls the level loader.
 */
#include "game/Utils/FinishZone.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "game/Level/LevelLoader.h"
#include "game/Level/UpgradePlate.h"
#include "game/Scriptables/References/LevelLoaderRefSO.h"

namespace game {

void FinishZone::Load(engine::FieldReader& r) {
  r.Field("_upgradePlate", _upgradePlate);
  r.Field("_levelLoader", _levelLoader);
}

void FinishZone::Awake() {
  // Without a plate nothing is subscribed and the zone stays idle.
  if (UpgradePlate* plate = _upgradePlate.Get())
    _upgradedConnection = plate->OnUpgraded.Subscribe(this, &FinishZone::OnUpgraded);
}

void FinishZone::OnUpgraded() {
  // Looked up at the purchase, not in Awake, so the loader need not exist when this object wakes.
  LevelLoader* loader = _levelLoader ? _levelLoader->Instance() : nullptr;
  if (!loader) {
    engine::Log::Error(GetGameObject().GetName() + ": FinishZone has no level loader to restart the game with");
    return;
  }
  loader->ResetGame();
}

}  // namespace game
