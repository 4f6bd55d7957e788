/*
 * Both the random draw in OnEnable and the explicit Set end in EnableOnly, which switches the
 * whole list in one pass.
 */
#include "game/Visuals/RandomObjectsEnabler.h"

#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"

namespace game {

void RandomObjectsEnabler::Load(engine::FieldReader& r) { r.Field("_gms", _gms); }

void RandomObjectsEnabler::OnEnable() {
  if (_overriden || _gms.empty()) return;
  int index = engine::Random::Of(*this).Range(0, static_cast<int>(_gms.size()));
  EnableOnly(index);
  _enabledIndex = index;
}

void RandomObjectsEnabler::Set(int index) {
  // A bad index is logged and leaves the active variant and the override as they were.
  if (index < 0 || index >= static_cast<int>(_gms.size())) {
    engine::Log::Error("RandomObjectsEnabler on '" + GetGameObject().GetName() + "': no variant " +
                       std::to_string(index) + " (it has " + std::to_string(_gms.size()) + "); nothing changes");
    return;
  }
  // From now on OnEnable returns early, so the random draw cannot replace this choice.
  _overriden = true;
  _enabledIndex = index;
  EnableOnly(index);
}

// Entries without a live object are skipped but keep their place, so indices do not shift.
void RandomObjectsEnabler::EnableOnly(int index) {
  for (int i = 0; i < static_cast<int>(_gms.size()); ++i)
    if (engine::GameObject* go = _gms[static_cast<std::size_t>(i)].Get()) go->SetActive(i == index);
}

}  // namespace game
