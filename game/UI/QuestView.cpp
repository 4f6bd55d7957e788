/*
 * Keeps a pointer to the current quest and redraws the whole panel from it. A quest announcement
 * replaces the pointer and redraws; a progress broadcast only redraws, whatever progress it names,
 * so the marks are counted afresh each time.
 */
#include "game/UI/QuestView.h"

#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "game/Quests/Quest.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void QuestView::Load(engine::FieldReader& r) {
  r.Field("_questUpdatedEvent", _questUpdatedEvent);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_panel", _panel);
  r.Field("_description", _description);
  r.Field("_checkmarks", _checkmarks);
  r.Field("_icon", _icon);
}

void QuestView::Awake() {
  if (_questUpdatedEvent) _questConnection = _questUpdatedEvent->Subscribe(this, &QuestView::OnQuestUpdated);
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, [this](const std::string&) { Render(); });
  // No quest has been announced to this view yet, so this first pass hides the panel.
  Render();
}

void QuestView::OnQuestUpdated(Quest* quest, QuestData* /*step*/) {
  // Compared before `_quest` is overwritten. A repeated announcement of the same quest, as for a
  // new step, refreshes the text without a pop, and a null quest just hides the panel.
  const bool isNew = quest && quest != _quest;
  _quest = quest;
  Render();
  if (isNew && _panel) TweenExtensions::DoPopUp(_panel->GetTransform(), {.targetScale = glm::vec3(1.0f)});
}

void QuestView::Render() {
  if (auto* panel = _panel.Get()) panel->SetActive(_quest != nullptr);
  if (!_quest) return;
  if (auto* text = _description.Get()) text->SetText(_quest->DisplayDescription);
  if (auto* text = _checkmarks.Get()) {
    // The total comes first in the pair but last in the text: total 3 and done 1 read "1/3".
    const auto [total, done] = _quest->GetCheckmarks();
    text->GetGameObject().SetActive(total > 0);
    text->SetText(std::to_string(done) + "/" + std::to_string(total));
  }
  if (auto* icon = _icon.Get()) {
    icon->GetGameObject().SetActive(!_quest->Icon.empty());
    icon->SetSprite(_quest->Icon);
  }
}

}  // namespace game
