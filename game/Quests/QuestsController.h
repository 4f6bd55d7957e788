#pragma once
// The quest line: walks the quest catalogue as one line, keeping one current quest and step. It
// announces them on `_questUpdatedEvent` (the guidance listens), completes steps on progress
// broadcasts, moves to the next quest, flies `_questCamera` to each new step's target through
// the reveal queue, and reports every start and completion to analytics and the publisher SDK
// once per save. Saves only the current quest's name, a running number and the events sent. At
// creation the start rules may rewind or reset an old save. Register it with a
// QuestsControllerRefSetter; the line starts on `_questStartEvent` or by itself.

#include <string>
#include <vector>

#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

struct Quest;
struct QuestData;
class QuestListSO;
class PriceListSO;
class QuestStartEventSO;
class QuestUpdatedEventSO;
class ProgressEvent;
class MoneySO;

/// An adjustment of an old save whose current quest is `QuestName`, applied at scene start.
struct StartRules {
  std::string QuestName;                        ///< The saved quest name the rule applies to.
  std::vector<std::string> ExceptProgresses;    ///< Not applied when any of these is above 0.
  std::vector<std::string> ProgressesToRevert;  ///< Removed from the saved progress map.
  bool OverrideQuest = false;                   ///< Replace the saved quest name…
  std::string OverrideQuestName;                ///< …with this one.
  void Load(engine::FieldReader& r);
};

class QuestsController : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// A current step exists and is named `name`.
  bool IsCurrentQuestData(const std::string& name) const;
  /// False without a current step; true when the step's plate costs nothing (no price row, or
  /// 0) or the balance covers the price of its level.
  bool HasEnoughMoneyForQuest() const;
  /// Shows the current step's target with the quest camera, through the reveal queue; ignored
  /// while such a request is queued or running, or without a camera.
  void ShowCam();
  /// Completes the current quest by raising its counters to their levels, then broadcasts.
  void AutoCompleteQuest();

  Quest* CurrentQuest() const { return _quest; }
  QuestData* CurrentQuestData() const { return _currentQuestData; }

  /// Asks the quest bubble of the named step to show.
  engine::Event<const std::string&> ForceShowBubble;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ApplyStartRules();
  void OnQuestStart();
  void OnProgressChanged(const std::string& name);
  void InitQuest();
  void StartQuest();
  void HandleStepCompletion();
  void SendStartEvent(const std::string& sub);
  void SendCompletionEvents(const Quest& quest);
  /// "Name", then "SubName" and "SubIndex" for a sub-step, then "Index".
  std::vector<std::pair<std::string, std::string>> EventKeys(const Quest& quest, const std::string& sub,
                                                             std::string& missionName) const;
  void AnnounceQuest(Quest* quest, QuestData* step);
  void EnqueueQuestCamera();
  void PointCamera(engine::Transform& target);
  void StopQuestCamera();
  int CompletedSubsCount() const;
  bool SetFirstQuestAsSaved();

  engine::Routine InitRoutine();
  engine::Routine WaitingRoutine(QuestData* step);
  engine::Routine QuestCameraRoutine();
  engine::Routine CameraOnClickRoutine();

  QuestListSO* _questList = nullptr;              ///< The catalogue the line walks (required).
  PriceListSO* _priceList = nullptr;              ///< Prices for HasEnoughMoneyForQuest and the start money of a reset.
  QuestStartEventSO* _questStartEvent = nullptr;  ///< The start signal.
  QuestUpdatedEventSO* _questUpdatedEvent = nullptr;  ///< Carries (quest, step) at every announcement.
  engine::Ref<engine::VirtualCamera> _questCamera;  ///< Shot flown to each new step's target (optional; kept inactive).
  float _cameraDuration = 1.5f;                     ///< Seconds the quest camera holds a target, default 1.5 (>= 0).
  bool _startQuestsLineOnInit = false;              ///< Start by itself when the save has no quest yet.
  ProgressEvent* _progressEvent = nullptr;  ///< The progress broadcast: listened to, and raised by auto-completion.
  MoneySO* _moneySo = nullptr;              ///< The balance (money check; the reset's start money).
  std::vector<StartRules> _startRules;      ///< Adjustments of an old save, in order.
  std::string _minQuestToNotResetSave;      ///< A saved line before this quest is reset; empty: never.

  Quest* _quest = nullptr;                 // current quest
  QuestData* _currentQuestData = nullptr;  // current step
  engine::RoutineHandle _waitingRoutine;
  engine::RoutineHandle _cameraRoutine;
  engine::RoutineHandle _cameraOnClickRoutine;
  int _completedSubs = 0;                                // done sub-steps of the current quest, as last counted
  engine::Ref<engine::VirtualCamera> _cameraTransposer;  // the camera's follow part (the shot itself here)
  float _initialCameraFollowYOffset = 0;
  bool _cameraOnClickEnqueued = false;
  bool _warnedEmpty = false;

  engine::ScopedConnection _startConnection;
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
