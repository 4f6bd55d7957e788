#pragma once
// A quest reward shown as money: Play(amount, reward) flies `amount` money images (clamped to
// `_minMaxMoneyAmount`) from around `_startPos` to `_moneyTarget` on the HUD and pays the reward
// into `_moneySo` piece by piece as they arrive; the balance always ends exactly `reward` higher.
// Each arrival plays the Take sound, pitched up per piece, and a light haptic pulse. Nothing in
// the quest line calls it.

#include <memory>

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "engine/Tween/Ease.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/IntRange.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class RectTransform;
class Template;
}  // namespace engine

namespace game {

class MoneySO;

class QuestMoneyEffectController : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;
  void Play(int amount, int reward);

 private:
  engine::Routine SpawnRoutine(int amount, int reward);
  engine::Routine PieceRoutine(int index, int amount, int piece, std::shared_ptr<int> remaining);

  const engine::Template* _moneyImg = nullptr;      ///< Template of one money image (a RectTransform).
  engine::Ref<engine::RectTransform> _holder;       ///< Parent of the images.
  engine::Ref<engine::RectTransform> _moneyTarget;  ///< Where they fly (the money counter).
  engine::Ref<engine::RectTransform> _startPos;     ///< Where they appear.
  FloatRange _startPosRandomness{-50.0f, 50.0f};    ///< Spread around the start, canvas units, default -50..50.
  IntRange _minMaxMoneyAmount{5, 20};               ///< Images per play, clamped into Min..Max (>= 1), default 5..20.
  FloatRange _spawnRate{0.015f, 0.06f};             ///< Seconds between two images, default 0.015..0.06.
  FloatRange _duration{0.75f, 1.25f};               ///< Seconds of the flight to the target, default 0.75..1.25.
  FloatRange _rotationSpeed{30.0f, 90.0f};          ///< Spin while spreading, degrees per second (> 0), default 30..90.
  FloatRange _rotationDuration{0.3f, 0.4f};         ///< Seconds of the spread, default 0.3..0.4.
  FloatRange _scaleDownInModMinus{0.1f, 0.2f};      ///< Seconds of the shrink ending the flight, default 0.1..0.2.
  engine::Ease _moveEase = engine::Ease::InOutQuad;       ///< Easing of the spread and the flight.
  FloatRange _randomStartPointTargetMod{100.0f, 200.0f};  ///< How far the spread goes, canvas units, default 100..200.
  MoneySO* _moneySo = nullptr;                            ///< The balance paid into.
};

}  // namespace game
