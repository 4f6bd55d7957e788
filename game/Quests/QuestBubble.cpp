/*
 * Shows a quest step's bubble by scaling it up from zero and back down. Awake records the bubble's
 * scale and Set binds the step; after that the player's entry, progress broadcasts and the
 * controller's force signal lead to TryShow, which runs one ShowRoutine at a time. ShouldShow
 * decides, and also latches the first showing through _hasForced. Once the step is done, Hide pops
 * the bubble down and Finish destroys the object.
 */
#include "game/Quests/QuestBubble.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Text.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestGuidance.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Units/Player.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void QuestBubble::Load(engine::FieldReader& r) {
  r.Field("_questName", _questName);
  r.Field("_questList", _questList);
  r.Field("_description", _description);
  r.Field("_setOnAwake", _setOnAwake);
  r.Field("_questsControllerRef", _questsControllerRef);
  r.Field("_bubble", _bubble);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_showDuration", _showDuration, engine::Limit::AtLeast(0));
  r.Field("_setAsTargetForQuestCamera", _setAsTargetForQuestCamera);
  r.Field("_playerRef", _playerRef);
}

void QuestBubble::Generate(const std::string& questName, QuestListSO* questList) {
  _questName = questName;
  _questList = questList;
  _setAsTargetForQuestCamera = true;
}

// Scale counts as well as the active flag, because a bubble waiting to be shown stays active at
// scale zero.
bool QuestBubble::IsShown() const {
  engine::Transform* bubble = _bubble.Get();
  return bubble && bubble->GetGameObject().ActiveInHierarchy() && bubble->LocalScale().x > 0;
}

void QuestBubble::Awake() {
  if (engine::Transform* bubble = _bubble.Get()) {
    // Read before the scale is zeroed: ShowRoutine pops up to this value, so the other order would
    // leave the bubble at zero.
    _initialScale = bubble->LocalScale();
    bubble->SetLocalScale(glm::vec3(0.0f));
  }
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &QuestBubble::OnProgress);
  if (_setOnAwake)
    Set();
  else if (_bubble)
    _bubble->GetGameObject().SetActive(false);
}

void QuestBubble::Start() { StartCoroutine(SubscribeToControllerRoutine()); }

engine::Routine QuestBubble::SubscribeToControllerRoutine() {
  // The controller may not be there yet when Start runs, and ForceShowBubble can't be subscribed
  // to without it.
  co_await engine::WaitUntil([this] { return guidance::Controller(_questsControllerRef) != nullptr; });
  _forceConnection =
      guidance::Controller(_questsControllerRef)->ForceShowBubble.Subscribe(this, &QuestBubble::OnForceShow);
}

void QuestBubble::Set() {
  _questData = _questList ? _questList->FindQuestData(_questName) : nullptr;
  engine::Transform* bubble = _bubble.Get();
  if (!_questData || !_questData->ShowBubble) {
    if (bubble) bubble->GetGameObject().SetActive(false);
    return;
  }
  if (_questData->HasCondition()) {
    World().Destroy(&GetGameObject());
    return;
  }
  if (bubble) bubble->GetGameObject().SetActive(true);
  OnSet();
  if (_setAsTargetForQuestCamera) _questList->SetTargetTransformByQuestName(&GetTransform(), _questName);
}

void QuestBubble::OnSet() {
  if (engine::Text* text = _description.Get()) text->SetText(_questData->BubbleText);
}

// Not a pure test: the first time the step's rules hold it sets _hasForced, so the second call in
// ShowRoutine passes even if the step stopped being current during the wait for rewards.
// _conditionJustMet then stays true, so this happens once; later showings must pass the rules both
// times unless forced.
bool QuestBubble::ShouldShow() {
  if (_hasForced) return true;
  if (!_questData || _questData->HasCondition() || !_questData->HasWaitingCondition()) return false;
  if (_questData->ShowBubbleOnlyIfCurrentQuestData) {
    QuestsController* controller = guidance::Controller(_questsControllerRef);
    if (!controller || !controller->IsCurrentQuestData(_questName)) return false;
  }
  if (!_conditionJustMet) {
    _hasForced = true;
    _conditionJustMet = true;
  }
  return true;
}

void QuestBubble::TryShow() {
  engine::Transform* bubble = _bubble.Get();
  if (!GetGameObject().ActiveInHierarchy() || !bubble || !bubble->GetGameObject().ActiveSelf() || !_questData) return;
  if (_showRoutine.IsRunning() || !ShouldShow()) return;
  _showRoutine = StartCoroutine(ShowRoutine());
}

engine::Routine QuestBubble::ShowRoutine() {
  co_await engine::WaitUntil([] { return !guidance::HasPendingRewards(); });
  if (ShouldShow()) {
    if (engine::Transform* bubble = _bubble.Get()) guidance::PopUp(*bubble, _initialScale);
    _hasForced = false;
  }
  co_await engine::WaitSeconds(_showDuration);
  // Cleared first, since Hide stops a running _showRoutine, and that would be the very coroutine
  // calling it.
  _showRoutine = {};
  Hide();
}

void QuestBubble::Hide() {
  if (_isAboutToDisable) return;
  if (_showRoutine.IsRunning()) StopCoroutine(_showRoutine);
  _showRoutine = {};
  engine::Transform* bubble = _bubble.Get();
  const bool shown = bubble && bubble->LocalScale().x > 0;
  engine::Sequence popDown;
  if (shown) popDown = guidance::PopDown(*bubble);
  // Only a done step ends the object; otherwise the bubble just pops down and a later TryShow can
  // bring it back.
  _isAboutToDisable = _questData && _questData->HasCondition();
  if (!_isAboutToDisable) return;
  // With no bubble on show there is no tween to wait for, so the object goes at once.
  if (!shown) {
    Finish();
    return;
  }
  // The object may be destroyed before the tween ends, so the callback holds a Ref and checks it.
  popDown.OnComplete([self = engine::Ref<QuestBubble>(this)] {
    if (QuestBubble* b = self.Get()) b->Finish();
  });
}

void QuestBubble::Finish() {
  if (engine::Transform* bubble = _bubble.Get()) bubble->GetGameObject().SetActive(false);
  _progressConnection.Release();
  World().Destroy(&GetGameObject());
}

void QuestBubble::OnTriggerEnter(engine::Collider& other) {
  const Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  if (player && &other.GetGameObject() == &player->GetGameObject()) TryShow();
}

void QuestBubble::OnForceShow(const std::string& name) {
  if (name != _questName) return;
  _hasForced = true;
  TryShow();
}

// The name is ignored because the step can depend on two counters, its own Condition and
// WaitingCondition; each broadcast simply leads to a recheck.
void QuestBubble::OnProgress(const std::string& /*name*/) {
  engine::Transform* bubble = _bubble.Get();
  if (!GetGameObject().ActiveInHierarchy() || !bubble || !bubble->GetGameObject().ActiveSelf() || !_questData) return;
  StartCoroutine(ProgressRoutine());
}

engine::Routine QuestBubble::ProgressRoutine() {
  co_await engine::WaitRealSeconds(0.1f);
  if (_questData && _questData->HasCondition())
    Hide();
  else
    TryShow();
}

}  // namespace game
