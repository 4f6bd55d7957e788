#pragma once
// Replays a clip now and then: stopped on creation, then played after each draw of
// `_repeatRange` seconds of game time, for as long as the object is active. Needs a ClipPlayer.

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "game/Utils/FloatRange.h"

namespace engine {
class ClipPlayer;
}

namespace game {

class RepeatedAnimation : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  engine::Routine RepeatRoutine();

  engine::Ref<engine::ClipPlayer> _animation;  ///< The clip player replayed.
  FloatRange _repeatRange{1.0f, 1.0f};         ///< Game seconds between two plays.

  bool _started = false;
  engine::RoutineHandle _routine;
};

}  // namespace game
