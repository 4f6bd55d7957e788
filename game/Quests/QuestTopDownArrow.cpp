/*
 * Shows one arrow for one named quest step and destroys the whole object when that step is done.
 * Awake shrinks the arrow and subscribes, and Set looks the step up and leaves the arrow active at
 * scale 0, ready to appear. From then on quest announcements drive it: ShouldShow leads to Show,
 * which starts the endless loops after the pop-up, and a finished step leads through Hide to
 * Finish. The positioner is separate and matches arrows to plates by counter name.
 */
#include "game/Quests/QuestTopDownArrow.h"

#include <functional>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestGuidance.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void QuestTopDownArrow::Load(engine::FieldReader& r) {
  r.Field("_questName", _questName);
  r.Field("_questList", _questList);
  r.Field("_setOnAwake", _setOnAwake);
  r.Field("_setAsTargetTr", _setAsTargetTr);
  r.Field("_questsControllerRef", _questsControllerRef);
  r.Field("_arrow", _arrow);
  r.Field("_questUpdatedEvent", _questUpdatedEvent);
  r.Field("_topDownTween", _topDownTween);
  r.Field("_scaleTween", _scaleTween);
  r.Field("_topDownMod", _topDownMod);
  r.Field("_scaleTweenMod", _scaleTweenMod);
  r.Field("_tweenDuration", _tweenDuration, engine::Limit::Above(0));
}

void QuestTopDownArrow::Generate(const std::string& questName, QuestListSO* questList) {
  _questName = questName;
  _questList = questList;
}

std::string QuestTopDownArrow::QuestProgress() const {
  // Asks the catalogue directly instead of using `_questData`, so it answers even when Set has not
  // run.
  const QuestData* step = _questList ? _questList->FindQuestData(_questName) : nullptr;
  return step ? step->Condition : std::string();
}

bool QuestTopDownArrow::IsShown() const {
  engine::Transform* arrow = _arrow.Get();
  // The scale counts too, because Set leaves the arrow active at scale 0 until its first pop-up.
  return arrow && arrow->GetGameObject().ActiveInHierarchy() && arrow->LocalScale().x > 0;
}

void QuestTopDownArrow::Awake() {
  if (engine::Transform* arrow = _arrow.Get()) {
    // Must be read before the scale is zeroed: Show pops up to this size and the pulse multiplies
    // it.
    _initialScale = arrow->LocalScale();
    arrow->SetLocalScale(glm::vec3(0.0f));
  }
  if (_questUpdatedEvent) _updatedConnection = _questUpdatedEvent->Subscribe(this, &QuestTopDownArrow::OnQuestUpdated);
  if (_setOnAwake)
    Set();
  else if (_arrow)
    _arrow->GetGameObject().SetActive(false);
}

void QuestTopDownArrow::Set() {
  _questData = _questList ? _questList->FindQuestData(_questName) : nullptr;
  engine::Transform* arrow = _arrow.Get();
  if (!_questData || !_questData->ShowTopDownArrow) {
    if (arrow) arrow->GetGameObject().SetActive(false);
    return;
  }
  // A step that is already done, as after loading a save, gets no pop-down; the object simply
  // goes.
  if (_questData->HasCondition()) {
    World().Destroy(&GetGameObject());
    return;
  }
  // `_questList` cannot be null here, since the step was found in it.
  if (_setAsTargetTr) _questList->SetTargetTransformByQuestName(&GetTransform(), _questName);
  // Active but still at scale 0, so nothing is seen yet. OnQuestUpdated shows only an arrow that
  // is active.
  if (arrow) arrow->GetGameObject().SetActive(true);
}

// Not a pure test: the first time it passes through the full check it sets both flags. Show clears
// `_hasForced`, while `_conditionJustMet` stays set for the life of the object.
bool QuestTopDownArrow::ShouldShow() {
  if (_hasForced) return true;
  if (!_questData || !_questData->ShowTopDownArrow || _questData->HasCondition() || !_questData->HasWaitingCondition())
    return false;
  QuestsController* controller = guidance::Controller(_questsControllerRef);
  if (!controller || !controller->IsCurrentQuestData(_questName)) return false;
  if (!_conditionJustMet) {
    _hasForced = true;
    _conditionJustMet = true;
  }
  return true;
}

void QuestTopDownArrow::OnQuestUpdated(Quest* /*quest*/, QuestData* /*step*/) {
  // The announced quest and step are ignored. The channel speaks for the whole line, so the arrow
  // judges by its own step.
  if (!GetGameObject().ActiveInHierarchy() || !_questData) return;
  if (_questData->HasCondition()) {
    Hide();
    return;
  }
  engine::Transform* arrow = _arrow.Get();
  if (arrow && arrow->GetGameObject().ActiveSelf() && ShouldShow()) Show();
}

void QuestTopDownArrow::Show() {
  engine::Transform* arrow = _arrow.Get();
  if (!arrow) return;
  _hasForced = false;
  // The loops start only when the pop-up completes, because they take the arrow's height and scale
  // from there; started earlier, the pulse and the pop would both write the scale.
  guidance::PopUp(*arrow, _initialScale)
      .SetDelay(_questData ? _questData->BeforeDelay : 0.0f)
      .OnComplete([self = engine::Ref<QuestTopDownArrow>(this)] {
        QuestTopDownArrow* me = self.Get();
        engine::Transform* a = me ? me->_arrow.Get() : nullptr;
        if (!a) return;
        // Show can run again for a repeated announcement, and without these kills a second endless
        // loop would work on the same arrow.
        me->_bob.Kill();
        me->_pulse.Kill();
        // With the arrow at height 5 and `_topDownMod` 1 it swings between 5 and 4, taking
        // `_tweenDuration` each way.
        if (me->_topDownTween)
          me->_bob = engine::DoMoveY(*a, a->Position().y - me->_topDownMod, me->_tweenDuration)
                         .SetEase(engine::Ease::InOutQuad)
                         .SetLoops(-1, engine::LoopType::Yoyo);
        if (me->_scaleTween)
          me->_pulse = engine::DoScale(*a, me->_initialScale * me->_scaleTweenMod, me->_tweenDuration)
                           .SetEase(engine::Ease::InOutQuad)
                           .SetLoops(-1, engine::LoopType::Yoyo);
      });
}

void QuestTopDownArrow::Hide() {
  // Once the final pop-down has begun, further announcements must not start another.
  if (_isAboutToDisable) return;
  engine::Transform* arrow = _arrow.Get();
  // The pulse writes the scale as well and would fight the pop-down. The bob only moves the arrow,
  // so it may run on until Finish.
  _pulse.Kill();
  // Taken before the pop-down starts, so it tells whether there is anything to shrink. With
  // nothing to shrink there is no tween to wait for, and Finish is called directly.
  const bool shown = arrow && arrow->LocalScale().x > 0;
  engine::Sequence popDown;
  if (shown) popDown = guidance::PopDown(*arrow);
  _isAboutToDisable = _questData && _questData->HasCondition();
  if (!_isAboutToDisable) return;
  if (!shown) {
    Finish();
    return;
  }
  popDown.OnComplete([self = engine::Ref<QuestTopDownArrow>(this)] {
    if (QuestTopDownArrow* me = self.Get()) me->Finish();
  });
}

void QuestTopDownArrow::Finish() {
  if (engine::Transform* arrow = _arrow.Get()) {
    // Tweens and the subscription end before the object is destroyed, so that neither calls into
    // it afterwards.
    engine::KillTweensOf(arrow);
    arrow->GetGameObject().SetActive(false);
  }
  _bob.Kill();
  _pulse.Kill();
  _updatedConnection.Release();
  World().Destroy(&GetGameObject());
}

void QuestTopDownArrowsPositioner::Load(engine::FieldReader& r) { r.Field("_buyZonesHolder", _buyZonesHolder); }

void QuestTopDownArrowsPositioner::Position() {
  engine::Transform* holder = _buyZonesHolder.Get();
  if (!holder) return;
  // A std::function because the search calls itself. It goes depth first, a parent before its
  // children, and returns the first plate whose counter matches.
  std::function<UpgradePlate*(engine::Transform&, const std::string&)> findPlate =
      [&](engine::Transform& t, const std::string& progress) -> UpgradePlate* {
    if (auto* plate = t.GetGameObject().GetComponent<UpgradePlate>(); plate && plate->Progress() == progress)
      return plate;
    for (engine::Transform* child : t.Children())
      if (UpgradePlate* found = findPlate(*child, progress)) return found;
    return nullptr;
  };
  // Only direct children are moved; one whose counter has no plate keeps its place.
  for (engine::Transform* child : GetTransform().Children()) {
    auto* arrow = child->GetGameObject().GetComponent<QuestTopDownArrow>();
    if (!arrow) continue;
    if (UpgradePlate* plate = findPlate(*holder, arrow->QuestProgress()))
      child->SetPosition(plate->GetTransform().Position());
  }
}

}  // namespace game
