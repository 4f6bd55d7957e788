#pragma once
// The bubble at a quest step's target: shows the step's BubbleText for `_showDuration` seconds
// when the step is current (or forced by the line's ForceShowBubble), when the player walks into
// this object's trigger volume and after progress broadcasts; removes its object once the step
// is done. Needs a trigger collider for the player's entry; finds the line through
// `_questsControllerRef`. QuestArrow is the same with a spinning arrow instead of a text.

#include <string>

#include <glm/vec3.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Collider;
class Text;
class Transform;
}  // namespace engine

namespace game {

struct QuestData;
class QuestListSO;
class QuestsControllerRefSO;
class ProgressEvent;
class PlayerRefSO;

class QuestBubble : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// Finds the step and shows the bubble's state: removed when the step is done, hidden
  /// without a step or with ShowBubble off, else ready (and, if asked, the step's target).
  void Set();
  /// Editor: the step's name and its catalogue (also makes this the quest camera's target).
  void Generate(const std::string& questName, QuestListSO* questList);
  const std::string& QuestName() const { return _questName; }
  bool IsShown() const;
  /// The object shown and hidden (null without one).
  const engine::Transform* ShownObject() const { return _bubble.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// After the bubble is set up: writes BubbleText into `_description`.
  virtual void OnSet();

  engine::Transform* Bubble() const { return _bubble.Get(); }

 private:
  bool ShouldShow();
  void TryShow();
  void Hide();
  void Finish();
  void OnProgress(const std::string& name);
  void OnForceShow(const std::string& name);
  engine::Routine SubscribeToControllerRoutine();
  engine::Routine ShowRoutine();
  engine::Routine ProgressRoutine();

  std::string _questName;                                 ///< The step's Name.
  QuestListSO* _questList = nullptr;                      ///< The quest catalogue.
  engine::Ref<engine::Text> _description;                 ///< Shows BubbleText (optional).
  bool _setOnAwake = true;                                ///< Set() on creation, else start hidden.
  QuestsControllerRefSO* _questsControllerRef = nullptr;  ///< The quest line.
  engine::Ref<engine::Transform> _bubble;                 ///< The object shown and hidden.
  ProgressEvent* _progressEvent = nullptr;                ///< The progress broadcast.
  float _showDuration = 7.0f;                             ///< Seconds a shown bubble stays, default 7 (>= 0).
  bool _setAsTargetForQuestCamera = false;                ///< Make this object the step's target.
  PlayerRefSO* _playerRef = nullptr;                      ///< The player whose entry shows the bubble.

  glm::vec3 _initialScale{1.0f};
  QuestData* _questData = nullptr;
  bool _isAboutToDisable = false;
  bool _hasForced = false;
  bool _conditionJustMet = false;
  engine::RoutineHandle _showRoutine;

  engine::ScopedConnection _progressConnection;
  engine::ScopedConnection _forceConnection;
};

}  // namespace game
