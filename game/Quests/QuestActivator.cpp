/*
 * Turns a press of the optional button, or a direct call to Activate, into the quest line's start
 * event; without an event assigned, activating does nothing.
 */
#include "game/Quests/QuestActivator.h"

#include "engine/Content/FieldReader.h"
#include "engine/Ui/Button.h"
#include "game/Scriptables/Events/ProgressEvent.h"

namespace game {

void QuestActivator::Load(engine::FieldReader& r) {
  r.Field("_questStartEvent", _questStartEvent);
  r.Field("_button", _button);
}

void QuestActivator::Awake() {
  if (engine::Button* button = _button.Get())
    _clickConnection = button->OnClick.Subscribe(this, [this] { Activate(); });
}

void QuestActivator::Activate() {
  if (_questStartEvent) _questStartEvent->Invoke();
}

}  // namespace game
