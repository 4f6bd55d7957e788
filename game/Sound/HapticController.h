#pragma once
// A rate-limited haptic pulse for the scene to bind (buttons, effects): at most one pulse per
// draw of `_rate` seconds of game time. Needs nothing next to it.

#include "engine/Core/Component.h"
#include "engine/Services/Haptics.h"
#include "game/Utils/FloatRange.h"

namespace game {

class HapticController : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Plays a pulse of `type` unless the last one was less than a `_rate` draw ago.
  void TryHaptic(engine::HapticType type = engine::HapticType::LightImpact);

 private:
  FloatRange _rate{0.05f, 0.05f};  ///< Least game seconds between two pulses, default 0.05..0.05.

  double _nextTime = 0;  // earliest game time of the next pulse
};

}  // namespace game
