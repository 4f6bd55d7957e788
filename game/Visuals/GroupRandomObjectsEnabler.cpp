/*
 * OnEnable draws a group index, switches the objects over and stores the index last; GetPrefix
 * later turns that index into the group's name.
 */
#include "game/Visuals/GroupRandomObjectsEnabler.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"

namespace game {

void GroupRandomObjectsEnabler::Group::Load(engine::FieldReader& r) {
  r.Field("Gms", Gms);
  r.Field("Prefix", Prefix);
}

void GroupRandomObjectsEnabler::Load(engine::FieldReader& r) { r.Field("_groups", _groups); }

const std::string& GroupRandomObjectsEnabler::GetPrefix() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  // Also catches the -1 that stands before the first choice.
  if (_enabledIndex < 0 || _enabledIndex >= static_cast<int>(_groups.size())) return none;
  return _groups[static_cast<std::size_t>(_enabledIndex)].Prefix;
}

void GroupRandomObjectsEnabler::OnEnable() {
  // The draw below is used directly as an index, so an empty list has to leave here.
  if (_overriden || _groups.empty()) return;
  int chosen = engine::Random::Of(*this).Range(0, static_cast<int>(_groups.size()));
  // Others first, so an object shared by two groups ends up active.
  for (int i = 0; i < static_cast<int>(_groups.size()); ++i) {
    if (i == chosen) continue;
    for (auto& go : _groups[static_cast<std::size_t>(i)].Gms)
      if (go) go->SetActive(false);
  }
  for (auto& go : _groups[static_cast<std::size_t>(chosen)].Gms)
    if (go) go->SetActive(true);
  _enabledIndex = chosen;
}

}  // namespace game
