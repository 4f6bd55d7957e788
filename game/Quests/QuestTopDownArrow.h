#pragma once
// The arrow above a quest step's target: pops up (after the step's BeforeDelay) while that step
// is current, bobs and optionally pulses, pops down when the step is done and then removes its
// object. Listens to the quest-updated channel. QuestTopDownArrowsPositioner (a designer tool)
// puts each child arrow over the upgrade plate of its step's counter.

#include <string>

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Transform;
}

namespace game {

struct Quest;
struct QuestData;
class QuestListSO;
class QuestsControllerRefSO;
class QuestUpdatedEventSO;

class QuestTopDownArrow : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// Finds the step: removes the object when it is done, hides the arrow without a step or with
  /// ShowTopDownArrow off, else readies the arrow (and, if asked, makes this the step's target).
  void Set();
  /// Editor: the step's name and its catalogue.
  void Generate(const std::string& questName, QuestListSO* questList);
  const std::string& QuestName() const { return _questName; }
  /// The Condition of the step, or empty.
  std::string QuestProgress() const;
  bool IsShown() const;
  /// The object shown and hidden (null without one).
  const engine::Transform* ShownObject() const { return _arrow.Get(); }

 protected:
  void Awake() override;

 private:
  bool ShouldShow();
  void Show();
  void Hide();
  void Finish();
  void OnQuestUpdated(Quest* quest, QuestData* step);

  std::string _questName;                                 ///< The step's Name.
  QuestListSO* _questList = nullptr;                      ///< The quest catalogue.
  bool _setOnAwake = true;                                ///< Set() on creation, else start hidden.
  bool _setAsTargetTr = true;                             ///< Make this object the step's target.
  QuestsControllerRefSO* _questsControllerRef = nullptr;  ///< The quest line.
  engine::Ref<engine::Transform> _arrow;                  ///< The object shown and hidden.
  QuestUpdatedEventSO* _questUpdatedEvent = nullptr;      ///< The quest line's announcements.
  bool _topDownTween = true;                              ///< Bob while shown, default on.
  bool _scaleTween = false;                               ///< Pulse the scale while shown, default off.
  float _topDownMod = 1.0f;      ///< Bob depth below the resting height, world units, default 1.
  float _scaleTweenMod = 1.25f;  ///< Pulse scale factor, default 1.25.
  float _tweenDuration = 0.35f;  ///< Seconds of one way of bob and pulse, default 0.35 (> 0).

  glm::vec3 _initialScale{1.0f};
  QuestData* _questData = nullptr;
  bool _isAboutToDisable = false;
  bool _hasForced = false;
  bool _conditionJustMet = false;
  engine::Tween _bob;
  engine::Tween _pulse;

  engine::ScopedConnection _updatedConnection;
};

class QuestTopDownArrowsPositioner : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;
  /// Moves every child QuestTopDownArrow onto the upgrade plate (under `_buyZonesHolder`) whose
  /// Progress is the arrow's QuestProgress.
  void Position();

 private:
  engine::Ref<engine::Transform> _buyZonesHolder;  ///< Holds the upgrade plates.
};

}  // namespace game
