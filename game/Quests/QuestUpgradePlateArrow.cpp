/*
 * Controls the arrow over an upgrade plate, using two objects: this one is scaled to show and
 * hide, while `_bubble` below it bobs, spins and is switched on and off. After a wait for the
 * quest line, Set finds the step by the module's counter. Progress broadcasts and changes in the
 * player's distance then both lead to UpdateState, which picks Show or Hide. When the step is
 * done, Hide becomes final: it switches the bubble off and drops the subscription, after which the
 * handlers find nothing to do.
 */
#include "game/Quests/QuestUpgradePlateArrow.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Level/UpgradeModule.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestGuidance.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Units/Player.h"

namespace game {

void QuestUpgradePlateArrow::Load(engine::FieldReader& r) {
  r.Field("_upgradeModule", _upgradeModule);
  r.Field("_setOnAwake", _setOnAwake);
  r.Field("_questsControllerRef", _questsControllerRef);
  r.Field("_bubble", _bubble);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_rotateSpeed", _rotateSpeed);
  r.Field("_rotateDir", _rotateDir);
  r.Field("_upDownYMod", _upDownYMod);
  r.Field("_upDownDuration", _upDownDuration);
  r.Field("_upDownEase", _upDownEase);
  r.Field("_playerRef", _playerRef);
  r.Field("_minDistanceToHide", _minDistanceToHide);
}

bool QuestUpgradePlateArrow::IsShown() const {
  return GetGameObject().ActiveInHierarchy() && _bubble && _bubble->GetGameObject().ActiveInHierarchy() &&
         GetTransform().LocalScale().x > 0;
}

void QuestUpgradePlateArrow::Awake() {
  // Kept before zeroing, as the size that Show pops up to.
  _initialScale = GetTransform().LocalScale();
  GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void QuestUpgradePlateArrow::Start() { StartCoroutine(StartRoutine()); }

engine::Routine QuestUpgradePlateArrow::StartRoutine() {
  // ShouldShow may ask the controller for the current step, so Set must not run before there is
  // one.
  co_await engine::WaitUntil([this] { return guidance::Controller(_questsControllerRef) != nullptr; });
  co_await engine::WaitSeconds(0.1f);
  // Broadcasts sent during the wait are missed without harm to the state, because Set reads the
  // step's conditions afresh.
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &QuestUpgradePlateArrow::OnProgress);
  if (_setOnAwake)
    Set();
  else if (_bubble)
    _bubble->GetGameObject().SetActive(false);
}

void QuestUpgradePlateArrow::Set() {
  UpgradeModule* module = _upgradeModule.Get();
  QuestListSO* list = module ? module->QuestList() : nullptr;
  // The module's counter name is the key: the step wanted is the one whose Condition is that
  // counter.
  auto [quest, step] = list ? list->FindQuestAndQuestDataByCondition(module->Progress())
                            : std::pair<Quest*, QuestData*>{nullptr, nullptr};
  engine::Transform* bubble = _bubble.Get();
  // Leaving here on a first call keeps `_questData` null, so IsActiveAndSet stays false and the
  // handlers do nothing.
  if (!step || !step->ShowBubble || !step->IsEarn) {
    if (bubble) bubble->GetGameObject().SetActive(false);
    return;
  }
  _questData = step;
  _questName = quest->Name();
  if (!bubble) return;
  if (step->HasCondition()) {
    // A step done before this game started (a restart): the cone is put away for good, as the
    // purchase put it away live.
    bubble->GetGameObject().SetActive(false);
    _isAboutToDisable = true;
    _progressConnection.Release();
    return;
  }
  bubble->GetGameObject().SetActive(true);
  // Set is public and may run again; the old loop must end before a new one starts on the same
  // bubble.
  _bob.Kill();
  // In its parent's space: the arrow's own object is popped down to nothing until it shows, and a
  // world height under a parent of no size has no place.
  _bob = engine::DoLocalMoveY(*bubble, bubble->LocalPosition().y + _upDownYMod, _upDownDuration)
             .SetEase(_upDownEase)
             .SetLoops(-1, engine::LoopType::Yoyo);
  if (ShouldShow()) Show();
}

bool QuestUpgradePlateArrow::ShouldShow() const {
  if (!_questData || _questData->HasCondition() || !_questData->HasWaitingCondition()) return false;
  // Without that flag the arrow shows for any open step, whether or not the quest line has reached
  // it.
  if (!_questData->ShowBubbleOnlyIfCurrentQuestData) return true;
  // The step's own name, so the arrows of sub-steps show too.
  QuestsController* controller = guidance::Controller(_questsControllerRef);
  return controller && controller->IsCurrentQuestData(_questData->Name);
}

bool QuestUpgradePlateArrow::IsActiveAndSet() const {
  return GetGameObject().ActiveInHierarchy() && _bubble && _bubble->GetGameObject().ActiveSelf() && _questData;
}

void QuestUpgradePlateArrow::UpdateState() {
  // A close player wins over the quest state: the arrow stays hidden even if its step is current.
  if (!_isPlayerClose && ShouldShow())
    Show();
  else
    Hide();
}

void QuestUpgradePlateArrow::Show() {
  // A call made while rewards are pending is dropped, not queued. The arrow appears at a later
  // progress broadcast or distance change.
  if (guidance::HasPendingRewards() || _isAboutToDisable) return;
  guidance::PopUp(GetTransform(), _initialScale);
}

void QuestUpgradePlateArrow::Hide() {
  if (_isAboutToDisable) return;
  engine::Sequence popDown = guidance::PopDown(GetTransform());
  // Hide serves two cases. With the step still open the arrow only shrinks and may return; with
  // the step done this flag blocks every later Show and Hide.
  _isAboutToDisable = _questData && _questData->HasCondition();
  if (!_isAboutToDisable) return;
  popDown.OnComplete([self = engine::Ref<QuestUpgradePlateArrow>(this)] {
    QuestUpgradePlateArrow* me = self.Get();
    if (!me) return;
    // Switched off only after the shrink has played, which also makes IsActiveAndSet false for
    // good unless Set runs again.
    if (engine::Transform* bubble = me->_bubble.Get()) bubble->GetGameObject().SetActive(false);
    me->_bob.Kill();
    me->_progressConnection.Release();
  });
}

// The counter's name is ignored, since progress on another counter can make this step current.
void QuestUpgradePlateArrow::OnProgress(const std::string& /*name*/) {
  if (!IsActiveAndSet()) return;
  UpdateState();
  // The quest line also moves on progress broadcasts, perhaps after this listener has run. A
  // second look 0.1 s later sees the settled state, and real time lets it happen while the game is
  // paused.
  StartCoroutine(LaterUpdateRoutine());
}

engine::Routine QuestUpgradePlateArrow::LaterUpdateRoutine() {
  co_await engine::WaitRealSeconds(0.1f);
  if (IsActiveAndSet()) UpdateState();
}

void QuestUpgradePlateArrow::FixedUpdate() {
  // `_isPlayerClose` is left alone while rewards are pending, so a player who crosses the limit
  // meanwhile is noticed at the first step afterwards.
  if (!IsActiveAndSet() || guidance::HasPendingRewards()) return;
  const Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  if (!player) return;
  const bool close =
      guidance::FlatDistance(player->GetTransform().Position(), GetTransform().Position()) <= _minDistanceToHide;
  // Acts only on a crossing, or each physics step would start a new pop. With a limit of 1, going
  // from 1.2 to 0.9 hides once and standing at 0.9 does nothing.
  if (close == _isPlayerClose) return;
  _isPlayerClose = close;
  UpdateState();
}

void QuestUpgradePlateArrow::Update() {
  engine::Transform* bubble = _bubble.Get();
  if (!bubble || !bubble->GetGameObject().ActiveInHierarchy()) return;
  // Multiplied on the right, so the turn is about the bubble's own axis; the frame time keeps the
  // speed the same at any frame rate.
  bubble->SetLocalRotation(bubble->LocalRotation() *
                           engine::quat::AngleAxis(_rotateSpeed * engine::Time::DeltaTime(), _rotateDir));
}

}  // namespace game
