/*
 * Reads the fields of two backpack data assets, with each limit stated beside the field it guards.
 */
#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/ResourceDataSO.h"

namespace game {

void ResourceDataSO::Load(engine::FieldReader& r) {
  // The content key differs from the member's name, Type.
  r.Field("ResourceType", Type);
  r.Field("Icon", Icon);
  r.Field("Item", Item);
}

void BackPackSettingsSO::Load(engine::FieldReader& r) {
  r.Field("capacity", capacity);
  r.Field("yCurve", yCurve, engine::Length::Exactly(3));
  r.Field("moveTime", moveTime, engine::Limit::Above(0));
}

}  // namespace game
