#pragma once
// Relays the end of an animation: the clip's event "OnFinishedCall" (on the Animator of this
// object, when there is one) calls OnFinishedCall, which raises OnFinished. Nothing in the game
// listens to it; scenes may.

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"

namespace game {

class ConverterAnimationsListener : public engine::Component {
 public:
  /// Called by the animation at its end.
  void OnFinishedCall() { OnFinished.Invoke(); }

  engine::Event<> OnFinished;

 protected:
  void Awake() override;
};

}  // namespace game
