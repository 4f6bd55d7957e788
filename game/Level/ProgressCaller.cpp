/*
 * Turns a call on a scene object into a counted and broadcast progress step, and ties that object
 * to the quest steps of the same progress. Call runs in a fixed order: conditions, save counter,
 * channel, then OnCalled. The target methods are separate from it and meet in SetCustomTransform,
 * which writes to the quest list.
 */
#include "game/Level/ProgressCaller.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Quests/QuestListSO.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"

namespace game {

void ConditionLevel::Load(engine::FieldReader& r) {
  r.Field("Condition", Condition);
  r.Field("Level", Level);
}

void ProgressCaller::Load(engine::FieldReader& r) {
  r.Field("_progress", _progress);
  r.Field("_onProgressUpdated", _onProgressUpdated);
  r.Field("_setTargetTransformOnAwake", _setTargetTransformOnAwake);
  r.Field("_questList", _questList);
  r.Field("_callOnlyIfHasCondition", _callOnlyIfHasCondition);
  r.Field("_condition", _condition);
  r.Field("_conditionLevel", _conditionLevel);
  r.Field("_additionalConditions", _additionalConditions);
  r.Field("_customTargetCameraTransform", _customTargetCameraTransform);
  r.Field("_setIndependentlyProgressLevel", _setIndependentlyProgressLevel);
}

void ProgressCaller::Awake() {
  if (_setTargetTransformOnAwake) SetTargetTransform(1);
}

void ProgressCaller::Call() {
  if (!HasConditionToCall()) return;
  // The counter rises before the broadcast, so a listener that reads the save during Invoke
  // already sees the new value.
  SaveFile::Of(*this).AddProgress(_progress);
  // Counted first, so a caller wired without its channel still keeps the player's progress;
  // only the broadcast is lost, and the designer is told which object to fix.
  if (_onProgressUpdated)
    _onProgressUpdated->Invoke(_progress);
  else
    engine::Log::Error(GetGameObject().GetName() + ": ProgressCaller '" + _progress +
                       "' has no _onProgressUpdated channel; the raise was counted but not broadcast");
  // Reached with or without a channel, but not when the conditions refused the call.
  OnCalled.Invoke();
}

bool ProgressCaller::HasConditionToCall() const {
  if (!_callOnlyIfHasCondition) return true;
  SaveFile& save = SaveFile::Of(*this);
  // An empty name skips only this main test; the additional conditions still apply. With a needed
  // level of 2, a counter of 1 refuses the call and 2 lets it through.
  if (!_condition.empty() && save.GetProgress(_condition) < _conditionLevel) return false;
  for (const ConditionLevel& c : _additionalConditions)
    if (save.GetProgress(c.Condition) < c.Level) return false;
  return true;
}

int ProgressCaller::GetProgress() const { return SaveFile::Of(*this).GetProgress(_progress); }

void ProgressCaller::SetTargetTransform(int level) {
  engine::Transform* target = _customTargetCameraTransform ? _customTargetCameraTransform.Get() : &GetTransform();
  SetCustomTransform(target, level);
}

void ProgressCaller::SetCustomTransform(engine::Transform* customTr, int level) {
  // Without a quest list or a progress name there is nothing to register under, so the request is
  // dropped silently.
  if (!_questList || _progress.empty()) return;
  _questList->SetTargetTransformByCondition(customTr, _progress, level, _setIndependentlyProgressLevel);
}

}  // namespace game
