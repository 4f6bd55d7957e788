/*
 * Awake switches the targets off while the level is not reached, and OnProgress switches them all
 * on in one pass once it is. With _pop set, AppearRoutine then either pops this object or hides
 * the targets again and brings them back in turn. The targets are held through Refs, so entries
 * that no longer exist are skipped.
 */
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

bool EnableTargetsOnProgress::Reached() const { return SaveFile::Instance().GetProgress(_progress) >= _level; }

void EnableTargetsOnProgress::Awake() {
  if (Reached()) return;  // the targets stay as designed
  for (const auto& t : _targets)
    if (engine::GameObject* go = t.Get()) go->SetActive(false);
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &EnableTargetsOnProgress::OnProgress);
}

void EnableTargetsOnProgress::OnProgress(const std::string& /*progress*/) {
  if (!Reached()) return;
  // Released before anything is shown, so the reveal cannot be started twice.
  _progressConnection.Release();
  for (const auto& t : _targets)
    if (engine::GameObject* go = t.Get()) go->SetActive(true);
  // The targets are already on here, so when this object is inactive they still appear, just
  // without the pop.
  if (_pop && GetGameObject().ActiveInHierarchy()) StartCoroutine(AppearRoutine());
}

engine::Routine EnableTargetsOnProgress::AppearRoutine() {
  engine::Transform& self = GetTransform();
  if (self.ChildCount() == 0) {
    TweenExtensions::DoPopUp(self, kPopDuration, kPopPercent, {}, self.LocalScale(), true, true, 0.75f, 0.25f);
    co_return;
  }
  std::vector<engine::Ref<engine::GameObject>> shown;
  for (const auto& t : _targets)
    if (t && t->ActiveSelf()) shown.push_back(t);
  // Null entries were left out above and no wait lies between, so these can be used untested.
  // After the first NextFrame below, a target may be gone and is looked up again.
  for (const auto& t : shown) t->SetActive(false);
  float delay = 0;
  for (const auto& t : shown) {
    if (engine::GameObject* go = t.Get()) {
      go->SetActive(true);
      engine::Transform& tr = go->GetTransform();
      TweenExtensions::DoPopUp(tr, kPopDuration, kPopPercent, {}, tr.LocalScale(), true, true, 0.75f, 0.25f)
          .SetDelay(delay);
      // Three living targets get delays of 0, 0.005 and 0.01 s on top of one frame each. A
      // destroyed one adds no delay but still uses its frame.
      delay += kDelayPerTarget;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace game
