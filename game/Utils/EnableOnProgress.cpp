/*
 * Leaves the object active if the saved counter has already reached `_level` at start; otherwise
 * subscribes to progress broadcasts and deactivates the object. The subscription outlives the
 * deactivation, so OnProgress can switch the object back on and then start the pop. Both routines
 * run on the object itself, which is why activation comes before the second one is started.
 */
#include "game/Utils/EnableOnProgress.h"

#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshObstacle.h"
#include "engine/Tween/Sequence.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

namespace {
constexpr float kPopDuration = 0.3f;
constexpr float kPopPercent = 1.1f;
constexpr float kDelayPerChild = 0.005f;  // seconds added to each next child's pop
}  // namespace

void EnableOnProgress::Load(engine::FieldReader& r) {
  r.Field("_progressEvent", _progressEvent);
  r.Field("_progress", _progress);
  r.Field("_level", _level);
  r.Field("_pop", _pop);
  r.Field("_waitOneFrame", _waitOneFrame);
}

bool EnableOnProgress::Reached() const { return SaveFile::Of(*this).GetProgress(_progress) >= _level; }

void EnableOnProgress::Start() { StartCoroutine(StartRoutine()); }

engine::Routine EnableOnProgress::StartRoutine() {
  if (_waitOneFrame) co_await engine::EndOfFrame();
  if (Reached()) co_return;  // stays as designed, never popped
  // Subscribes before hiding: this routine belongs to the object being switched off, so the
  // deactivation is its last act.
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &EnableOnProgress::OnProgress);
  GetGameObject().SetActive(false);
}

void EnableOnProgress::OnProgress(const std::string& /*progress*/) {
  // Whichever counter the broadcast names, this object's own one is read again, and a level still
  // too low leaves the subscription in place.
  if (!Reached()) return;
  _progressConnection.Release();
  GetGameObject().SetActive(true);
  StartCoroutine(AppearRoutine());
}

engine::Routine EnableOnProgress::AppearRoutine() {
  if (!_pop) co_return;
  if (_waitOneFrame) co_await engine::EndOfFrame();
  engine::Transform& self = GetTransform();
  if (self.ChildCount() == 0) {
    TweenExtensions::DoPopUp(self, {.duration = kPopDuration, .percent = kPopPercent, .fromZero = true});
    co_return;
  }
  // Children that are already inactive stay out of the list, so the pop does not switch them on.
  std::vector<engine::Ref<engine::Transform>> shown;
  for (engine::Transform* child : self.Children())
    if (child->GetGameObject().ActiveSelf()) shown.emplace_back(child);
  // Hides the listed children together before the first pop; otherwise later ones would stand at
  // full size while waiting their turn.
  for (const auto& child : shown) child->GetGameObject().SetActive(false);
  float delay = 0;
  for (const auto& ref : shown) {
    if (engine::Transform* child = ref.Get()) {
      child->GetGameObject().SetActive(true);
      engine::Sequence pop =
          TweenExtensions::DoPopUp(*child, {.duration = kPopDuration, .percent = kPopPercent, .fromZero = true});
      pop.SetDelay(delay);
      // The obstacle carves again at the child's full size once the pop is over.
      if (engine::NavMeshObstacle* obstacle = child->GetGameObject().GetComponent<engine::NavMeshObstacle>()) {
        // Captured by value because the callbacks run after this iteration has ended, and tested
        // there because the obstacle may be gone by then.
        engine::Ref<engine::NavMeshObstacle> o(obstacle);
        pop.OnStart([o] {
          if (o) o->SetEnabled(false);
        });
        pop.OnComplete([o] {
          if (o) o->SetEnabled(true);
        });
      }
      // Grows just for children that still exist: three give delays of 0, 0.005 and 0.01 s, while
      // a destroyed one adds no delay but still costs a frame.
      delay += kDelayPerChild;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace game
