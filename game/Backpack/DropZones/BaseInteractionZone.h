#pragma once
// A trigger zone that moves items between the carriers standing in it and stores, one item per
// tick, ticks paced by `_moveCurve`. Serves only colliders whose object has an IConsumer and
// that are not among the exceptions; the player goes first each frame (unless it holds the
// pointer down with `_playerTakeOnMouseUp`), then every other carrier in the zone. Needs a
// trigger collider on its object.

#include <utility>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Services/AnimationCurve.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class IConsumer;

class BaseInteractionZone : public VelkBehaviour {
 public:
  /// What the zone knows of one collider that entered it (kept for good once it entered).
  struct ConsumerData {
    bool inZone = false;
    engine::Ref<IConsumer> consumer;
    float timer = 0;  ///< Pacing clock toward the next tick.
    int moved = 0;    ///< Items moved for this carrier so far (kept across visits).
  };

  void Load(engine::FieldReader& r) override;

  void AddException(IConsumer& consumer);
  void RemoveException(IConsumer& consumer);
  /// As if `collider` had left the zone.
  void ManualConsumerExit(const engine::Collider& collider);
  /// Advances the data's clock; true (and the clock reset) when the next tick is due.
  bool CanMoveByTimer(ConsumerData& data) const;

  const ConsumerData* DataOf(const engine::Collider& collider) const;

 protected:
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  virtual bool IsPlayer(IConsumer& consumer) const = 0;
  virtual void Move(ConsumerData& data) = 0;

 private:
  bool IsException(const IConsumer& consumer) const;
  ConsumerData* Find(const engine::Collider& collider);

  bool _playerTakeOnMouseUp = true;  ///< The player is served only while the pointer is up. Default true.
  /// Wait (zone seconds) before tick n ≥ 1 of a carrier, evaluated at n − 1. Default 0.25 flat.
  engine::AnimationCurve _moveCurve = engine::AnimationCurve::Constant(0, 1, 0.25f);
  float _dropMultiplier = 4;                        ///< Zone seconds per second of game time. Default 4, above 0.
  std::vector<engine::Ref<IConsumer>> _exceptions;  ///< Carriers the zone ignores.

  // By collider, in the order they first entered (the order carriers are served in).
  std::vector<std::pair<engine::Ref<engine::Collider>, ConsumerData>> _consumers;
};

}  // namespace game
