#pragma once
// Relays the walk cycle's step events ("LeftStep", "RightStep" of the Animator next to it) as
// OnLeftStep / OnRightStep, while CanSpawn (switched off by the student's animations when its
// feet should leave no marks).

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"

namespace game {

class StepsAnimationsListener : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Called by the walk cycle's animation events.
  void LeftStep();
  void RightStep();

  /// Steps are relayed only while true; default true.
  bool CanSpawn = true;
  engine::Event<> OnLeftStep;
  engine::Event<> OnRightStep;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
