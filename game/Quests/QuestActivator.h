#pragma once
// Starts the quest line: Activate() raises `_questStartEvent`. A scene control calls it: the
// optional `_button` (pressed through the UI input), or any component that holds this one.
// SideQuestActivator is its empty counterpart for side quests, which the game does not have.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class Button;
}

namespace game {

class QuestStartEventSO;

class QuestActivator : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;
  void Activate();

 protected:
  void Awake() override;

 private:
  QuestStartEventSO* _questStartEvent = nullptr;  ///< The start signal of the quest line.
  engine::Ref<engine::Button> _button;            ///< Optional: a button whose click activates.

  engine::ScopedConnection _clickConnection;
};

class SideQuestActivator : public engine::Component {
 public:
  /// Does nothing.
  void Activate() {}
};

}  // namespace game
