#pragma once
// The HUD's quest text: the current quest's description and, for a quest with sub-steps, its
// marks as "done/total"; `_panel` shows only while the line has a current quest and pops at
// each new quest. Listens to the quest-updated channel and to the progress broadcast (which
// completes sub-steps).

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

struct Quest;
struct QuestData;
class ProgressEvent;
class QuestUpdatedEventSO;

class QuestView : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;

 private:
  void OnQuestUpdated(Quest* quest, QuestData* step);
  void Render();

  QuestUpdatedEventSO* _questUpdatedEvent = nullptr;  ///< The quest line's announcements (required).
  ProgressEvent* _progressEvent = nullptr;            ///< Refreshes the marks; optional.
  engine::Ref<engine::GameObject> _panel;             ///< Shown while a quest is current (required).
  engine::Ref<engine::Text> _description;             ///< The quest's DisplayDescription.
  engine::Ref<engine::Text> _checkmarks;              ///< "done/total"; its object hidden without sub-steps.
  engine::Ref<engine::Image> _icon;                   ///< The quest's Icon; its object hidden without one. Optional.
  Quest* _quest = nullptr;                            // the catalogue's record (a data asset: outlives the view)
  engine::ScopedConnection _questConnection;
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
