/*
 * Keeps a record for each collider that entered with a carrier and, every frame, offers the
 * carriers still inside to the derived class's Move. Trigger events only switch records on and
 * off, while Update does the serving. CanMoveByTimer paces the transfers and is not called by
 * Update, so Move has to ask it.
 */
#include "game/Backpack/DropZones/BaseInteractionZone.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/Input.h"
#include "game/Backpack/IConsumer.h"

namespace game {

namespace {
constexpr float kLeastTick = 0.05f;  // zone seconds: no two ticks closer than this
}

void BaseInteractionZone::Load(engine::FieldReader& r) {
  r.Field("_playerTakeOnMouseUp", _playerTakeOnMouseUp);
  r.Field("_moveCurve", _moveCurve);
  r.Field("_dropMultiplier", _dropMultiplier, engine::Limit::Above(0));
  r.Field("_exceptions", _exceptions);
}

void BaseInteractionZone::AddException(IConsumer& consumer) {
  if (!IsException(consumer)) _exceptions.emplace_back(&consumer.ConsumerObject(), &consumer);
}

void BaseInteractionZone::RemoveException(IConsumer& consumer) {
  std::erase_if(_exceptions, [&consumer](const engine::Ref<IConsumer>& c) { return c.Get() == &consumer; });
}

bool BaseInteractionZone::IsException(const IConsumer& consumer) const {
  return std::any_of(_exceptions.begin(), _exceptions.end(),
                     [&consumer](const engine::Ref<IConsumer>& c) { return c.Get() == &consumer; });
}

BaseInteractionZone::ConsumerData* BaseInteractionZone::Find(const engine::Collider& collider) {
  for (auto& [c, data] : _consumers)
    if (c.Get() == &collider) return &data;
  return nullptr;
}

const BaseInteractionZone::ConsumerData* BaseInteractionZone::DataOf(const engine::Collider& collider) const {
  // The cast is sound because Find changes nothing and the result is handed out as const.
  return const_cast<BaseInteractionZone*>(this)->Find(collider);
}

void BaseInteractionZone::OnTriggerEnter(engine::Collider& other) {
  auto* consumer = other.GetGameObject().GetComponent<IConsumer>();
  if (!consumer || IsException(*consumer)) return;
  ConsumerData* data = Find(other);
  if (!data) {
    _consumers.emplace_back(engine::Ref<engine::Collider>(&other), ConsumerData{});
    data = &_consumers.back().second;
  }
  data->inZone = true;
  data->consumer = engine::Ref<IConsumer>(&other.GetGameObject(), consumer);
  // A new visit restarts the clock but keeps `moved`, so the carrier resumes at the pace it had
  // reached.
  data->timer = 0;
}

void BaseInteractionZone::OnTriggerExit(engine::Collider& other) { ManualConsumerExit(other); }

void BaseInteractionZone::ManualConsumerExit(const engine::Collider& collider) {
  if (ConsumerData* data = Find(collider)) data->inZone = false;
}

bool BaseInteractionZone::CanMoveByTimer(ConsumerData& data) const {
  data.timer += engine::Time::DeltaTime() * _dropMultiplier;
  // The first item has no curve wait, only the least tick; with `moved` = 3 the curve is read at
  // 2. By default a wait is 0.25 zone seconds, or 0.0625 s at multiplier 4: four frames at 60 per
  // second, each adding about 0.067.
  const float threshold = data.moved == 0 ? 0.0f : _moveCurve.Evaluate(static_cast<float>(data.moved - 1));
  // `moved` is only read here; counting the item is left to the caller.
  if (threshold <= data.timer && data.timer > kLeastTick) {
    data.timer = 0;
    return true;
  }
  return false;
}

void BaseInteractionZone::Update() {
  // Index loops: a Move may make a carrier enter or leave (the list only grows).
  if (!(_playerTakeOnMouseUp && engine::Input::IsPointerHeld())) {
    for (std::size_t i = 0; i < _consumers.size(); ++i) {
      ConsumerData& data = _consumers[i].second;
      if (data.inZone && data.consumer && IsPlayer(*data.consumer)) {
        Move(data);
        // At most one player is served per frame, the earliest to have entered.
        break;
      }
    }
  }
  for (std::size_t i = 0; i < _consumers.size(); ++i) {
    ConsumerData& data = _consumers[i].second;
    // `data` is not used after Move, since a carrier entering meanwhile can reallocate the list.
    if (data.inZone && data.consumer && !IsPlayer(*data.consumer)) Move(_consumers[i].second);
  }
}

}  // namespace game
