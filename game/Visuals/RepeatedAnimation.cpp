#include "game/Visuals/RepeatedAnimation.h"

#include "engine/Content/FieldReader.h"
#include "engine/Services/ClipPlayer.h"

namespace game {

void RepeatedAnimation::Load(engine::FieldReader& r) {
  r.Field("_animation", _animation);
  r.Field("_repeatRange", _repeatRange);
}

void RepeatedAnimation::Awake() {
  if (_animation) _animation->Stop();
}

void RepeatedAnimation::Start() {
  // A clip player woken after this component has played its clip on enable by now.
  if (_animation) _animation->Stop();
  _started = true;
  _routine = StartCoroutine(RepeatRoutine());
}

// Deactivating the object stops the routine; coming back starts the repeats again. (Disabling
// only this component leaves the routine running, so it is not started twice.)
void RepeatedAnimation::OnEnable() {
  if (_started && !_routine.IsRunning()) _routine = StartCoroutine(RepeatRoutine());
}

engine::Routine RepeatedAnimation::RepeatRoutine() {
  co_await engine::NextFrame();
  while (true) {
    co_await engine::WaitSeconds(_repeatRange.GetRandom());
    if (_animation) _animation->Play();
  }
}

}  // namespace game
