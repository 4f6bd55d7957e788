/*
 * Follows a level object that may register later than this view starts. A coroutine begun in Start
 * polls the reference until it holds an instance, subscribes to that instance and draws once;
 * after that, each update draws everything again from the current state. The level-up event is a
 * separate path that only animates the label and writes no number.
 */
#include "game/UI/LevelProgressView.h"

#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "game/Level/LevelProgress.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/References/LevelProgressRefSO.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void LevelProgressView::Load(engine::FieldReader& r) {
  r.Field("_levelProgressRef", _levelProgressRef);
  r.Field("_level", _level);
  r.Field("_progressAmount", _progressAmount);
  r.Field("_fillBar", _fillBar);
  r.Field("_levelUpEvent", _levelUpEvent);
}

void LevelProgressView::Awake() {
  if (_levelUpEvent) _levelUpConnection = _levelUpEvent->Subscribe(this, &LevelProgressView::OnLevelUp);
  if (!_levelProgressRef)
    engine::Log::Error(GetGameObject().GetName() + ": LevelProgressView has no _levelProgressRef; it shows nothing");
}

void LevelProgressView::Start() {
  if (_levelProgressRef) StartCoroutine(WaitForLevelRoutine());
}

engine::Routine LevelProgressView::WaitForLevelRoutine() {
  LevelProgressRefSO* ref = _levelProgressRef;
  co_await engine::WaitUntil([ref] { return ref->Instance() != nullptr; });
  _updatedConnection = ref->Instance()->OnUpdated.Subscribe(this, [this] { Render(); });
  // Draws the state the level already has, without waiting for its next update.
  Render();
}

void LevelProgressView::Render() {
  LevelProgress* level = _levelProgressRef ? _levelProgressRef->Instance() : nullptr;
  if (!level) return;
  // The counter is zero-based for the player: a counter of 4 is written as "5".
  if (auto* text = _level.Get()) text->SetText(std::to_string(IntExtensions::SaturatingAdd(level->PlayerLevel(), 1)));
  const bool max = level->IsMaxLevel();
  if (auto* amount = _progressAmount.Get()) {
    amount->GetGameObject().SetActive(!max);
    if (!max) amount->SetText(level->GetProgressAmountFormatted());
  }
  if (auto* bar = _fillBar.Get()) bar->SetFillAmount(max ? 1.0f : level->GetCurrentProgress());
}

void LevelProgressView::OnLevelUp() {
  // The target scale is a fixed 1, so it does not depend on the scale the label has when another
  // level-up arrives in mid-pop.
  if (auto* text = _level.Get())
    TweenExtensions::DoPopUp(text->GetTransform(), {.percent = 1.3f, .targetScale = glm::vec3(1.0f)});
}

}  // namespace game
