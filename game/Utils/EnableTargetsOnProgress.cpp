#include "game/Utils/EnableTargetsOnProgress.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Sequence.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

namespace {
constexpr float kPopDuration = 0.3f;
constexpr float kPopPercent = 1.1f;
constexpr float kDelayPerTarget = 0.005f;
}  // namespace

void EnableTargetsOnProgress::Load(engine::FieldReader& r) {
  r.Field("_progressEvent", _progressEvent);
  r.Field("_targets", _targets);
  r.Field("_progress", _progress);
  r.Field("_level", _level);
  r.Field("_pop", _pop);
}

bool EnableTargetsOnProgress::Reached() const { return SaveFile::Of(*this).GetProgress(_progress) >= _level; }

// A level reached before this scene started (a restart, a reload) gives the targets the state that
// reaching it live gives: all shown, without a pop. Left "as designed", targets authored hidden
// (seats a purchase adds) would never come back, and their plate, bought out, cannot bring them.
void EnableTargetsOnProgress::Awake() {
  const bool reached = Reached();
  SetTargets(reached);
  if (!reached && _progressEvent)
    _progressConnection = _progressEvent->Subscribe(this, &EnableTargetsOnProgress::OnProgress);
}

void EnableTargetsOnProgress::SetTargets(bool active) {
  for (const auto& t : _targets)
    if (engine::GameObject* go = t.Get()) go->SetActive(active);
}

void EnableTargetsOnProgress::OnProgress(const std::string& /*progress*/) {
  if (!Reached()) return;
  _progressConnection.Release();
  SetTargets(true);
  if (_pop && GetGameObject().ActiveInHierarchy()) StartCoroutine(AppearRoutine());
}

engine::Routine EnableTargetsOnProgress::AppearRoutine() {
  engine::Transform& self = GetTransform();
  if (self.ChildCount() == 0) {
    TweenExtensions::DoPopUp(self, {.duration = kPopDuration, .percent = kPopPercent, .fromZero = true});
    co_return;
  }
  std::vector<engine::Ref<engine::GameObject>> shown;
  for (const auto& t : _targets)
    if (t && t->ActiveSelf()) shown.push_back(t);
  for (const auto& t : shown) t->SetActive(false);
  float delay = 0;
  for (const auto& t : shown) {
    if (engine::GameObject* go = t.Get()) {
      go->SetActive(true);
      engine::Transform& tr = go->GetTransform();
      TweenExtensions::DoPopUp(tr, {.duration = kPopDuration, .percent = kPopPercent, .fromZero = true})
          .SetDelay(delay);
      delay += kDelayPerTarget;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace game
