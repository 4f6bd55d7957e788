#include "game/Backpack/MoneyItem.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"

namespace game {

void MoneyItem::Load(engine::FieldReader& r) {
  BackpackItem::Load(r);
  r.Field("_dropCurve", _dropCurve);
  r.Field("_moveTime", _moveTime);
  r.Field("_flyInDuration", _flyInDuration);
  r.Field("_burstDuration", _burstDuration);
  r.Field("_burstRotEase", _burstRotEase);
  r.Field("_burstMoveEase", _burstMoveEase);
  r.Field("_burstScaleEase", _burstScaleEase);
  r.Field("_burstScaleMod", _burstScaleMod);
  r.Field("_burstOffsetMin", _burstOffsetMin);
  r.Field("_burstOffsetMax", _burstOffsetMax);
  r.Field("_burstRotateOffset", _burstRotateOffset);
  r.Field("_burstCompleteDelay", _burstCompleteDelay);
  r.Field("_targetFlyScaleMod", _targetFlyScaleMod);
  r.Field("_moveTargetYOffset", _moveTargetYOffset);
  r.Field("_dropHeightMod", _dropHeightMod);
}

void MoneyItem::Awake() {
  BackpackItem::Awake();
  _initialScale = GetTransform().LocalScale();
}
void MoneyItem::OnDestroy() {}
void MoneyItem::DropTo(const glm::vec3&, std::function<void(MoneyItem&)>, bool) {}
void MoneyItem::MoveTo(engine::Transform&, const glm::vec3&, bool, bool) {}

}  // namespace game
