/*
 * Runs the quest line from the save: it picks the current quest and step, announces them, and
 * moves on as progress comes in. Awake corrects the save by the start rules, then InitQuest finds
 * the saved quest and StartQuest takes up its open step. Each progress broadcast goes through
 * OnProgressChanged to HandleStepCompletion, which reports finished steps, advances the quest if
 * it is complete and calls StartQuest again. Camera shots wait in the UpgradeWatcher queue, which
 * stays blocked until the shot frees it, so each way out of a shot must unblock it.
 */
#include "game/Quests/QuestsController.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Services/VirtualCamera.h"
#include "game/Quests/QuestListSO.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

namespace {
// Stored as the saved quest's name, this makes InitQuest begin again at the first quest.
constexpr std::string_view kForceStart = "ForceStartQuestLine";

std::string Underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

// For places where the queue may already be free, so that it is not unblocked twice.
void UnblockIfBlocked() {
  if (UpgradeWatcher::IsBlocked()) UpgradeWatcher::UnblockQueue();
}

// A queued reveal whose owner went before it ran must still free the queue, and not before the
// action returns (the queue marks itself blocked after that).
engine::Routine UnblockNextFrameRoutine() {
  co_await engine::NextFrame();
  UpgradeWatcher::UnblockQueue();
}
}  // namespace

void StartRules::Load(engine::FieldReader& r) {
  r.Field("QuestName", QuestName);
  r.Field("ExceptProgresses", ExceptProgresses);
  r.Field("ProgressesToRevert", ProgressesToRevert);
  r.Field("OverrideQuest", OverrideQuest);
  r.Field("OverrideQuestName", OverrideQuestName);
}

void QuestsController::Load(engine::FieldReader& r) {
  r.Field("_questList", _questList);
  r.Field("_priceList", _priceList);
  r.Field("_questStartEvent", _questStartEvent);
  r.Field("_questUpdatedEvent", _questUpdatedEvent);
  r.Field("_questCamera", _questCamera);
  r.Field("_cameraDuration", _cameraDuration, engine::Limit::AtLeast(0));
  r.Field("_startQuestsLineOnInit", _startQuestsLineOnInit);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_moneySo", _moneySo);
  r.Field("_startRules", _startRules);
  r.Field("_minQuestToNotResetSave", _minQuestToNotResetSave);
}

void QuestsController::Awake() {
  if (!_questList)
    engine::Log::Error(GetGameObject().GetName() + ": QuestsController has no _questList; the quest line stays idle");
  // Runs before anything reads the quest from the save, since it may clear the save or name
  // another quest.
  ApplyStartRules();
  if (_questCamera) {
    _cameraTransposer = _questCamera;
    // Kept because PointCamera overwrites the offset on each shot; working from the changed value
    // would let the height drift from shot to shot.
    _initialCameraFollowYOffset = _questCamera->FollowOffset().y;
  }
  if (_questStartEvent) _startConnection = _questStartEvent->Subscribe(this, &QuestsController::OnQuestStart);
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &QuestsController::OnProgressChanged);
}

void QuestsController::Start() { StartCoroutine(InitRoutine()); }

engine::Routine QuestsController::InitRoutine() {
  // The short wait lets components that subscribe in Awake hear the first announcement.
  co_await engine::WaitSeconds(0.1f);
  InitQuest();
}

// ---- start rules and start --------------------------------------------------------------

void QuestsController::ApplyStartRules() {
  SaveFile& save = SaveFile::Of(*this);
  const std::string saved = save.quest().value_or("");
  // Without a minimum quest the start rules further down are skipped as well, not just the reset.
  if (saved.empty() || _minQuestToNotResetSave.empty() || saved == QuestListSO::Completed || !_questList) return;

  // Places in the catalogue are compared, not names: with the minimum at 5, a save at 2 starts
  // again and one at 5 is kept.
  const int savedAt = _questList->GetQuestIndex(_questList->FindQuest(saved));
  const int minAt = _questList->GetQuestIndex(_questList->FindQuest(_minQuestToNotResetSave));
  if (savedAt < minAt) {
    // A save from before the line's current shape: start the game again (written at the next
    // save moment, not here).
    engine::Log::Info("Quest line: the saved quest '" + saved + "' comes before '" + _minQuestToNotResetSave +
                      "'; the save starts again");
    // The order matters: the clear comes first, so that the starting money is written into the
    // fresh save. `_moneySo` gets the same value because HasEnoughMoneyForQuest prefers it to the
    // save.
    save.Clear();
    save.CreateCachedLevelData();
    const int startMoney = _priceList ? _priceList->StartMoney : 0;
    save.money() = startMoney;
    if (_moneySo) {
      _moneySo->SetValue(startMoney);
      _moneySo->TriggerValueUpdate();
    }
    return;
  }
  for (const StartRules& rule : _startRules) {
    // The saved quest is read anew for each rule, so rules can chain: if one overrides A with B, a
    // later rule for B applies too, while an earlier one does not.
    if (rule.QuestName != save.quest().value_or("")) continue;
    // One listed counter above 0 is enough to skip the whole rule.
    const bool excepted = std::any_of(rule.ExceptProgresses.begin(), rule.ExceptProgresses.end(),
                                      [&](const std::string& p) { return save.GetProgress(p) > 0; });
    if (excepted) continue;
    for (const std::string& p : rule.ProgressesToRevert) save.progress().Remove(p);
    if (rule.OverrideQuest) save.quest() = rule.OverrideQuestName;
  }
  save.SaveToDefaultPath(false);
}

// Returns false on a missing or empty catalogue, and callers then leave the line idle. The warning
// is given once per controller.
bool QuestsController::SetFirstQuestAsSaved() {
  if (!_questList || _questList->Quests.empty()) {
    if (!_warnedEmpty) engine::Log::Warning("Quest line: the quest catalogue is empty; the line stays idle");
    _warnedEmpty = true;
    return false;
  }
  SaveFile& save = SaveFile::Of(*this);
  save.quest() = _questList->Quests.front().Name();
  // A running number of quests begun, counted from 1; it is apart from the quest's place in the
  // catalogue.
  save.questIndex() = 1;
  save.SaveToDefaultPath(false);
  return true;
}

void QuestsController::OnQuestStart() {
  // Any saved quest blocks the event, the completed mark included, so a second start event cannot
  // reset the line.
  if (!SaveFile::Of(*this).quest().value_or("").empty()) return;
  if (SetFirstQuestAsSaved()) InitQuest();
}

void QuestsController::InitQuest() {
  SaveFile& save = SaveFile::Of(*this);
  const std::string saved = save.quest().value_or("");
  // With nothing saved and no automatic start, the line waits for OnQuestStart, which calls this
  // method again.
  if (!_startQuestsLineOnInit && saved.empty()) return;
  if (saved == kForceStart || (_startQuestsLineOnInit && saved.empty())) {
    if (!SetFirstQuestAsSaved()) return;
  }
  // Read again because SetFirstQuestAsSaved may have replaced the name; `saved` is a copy of the
  // old one.
  const std::string current = save.quest().value_or("");
  if (current == QuestListSO::Completed || !_questList) return;
  _quest = _questList->FindQuest(current);
  if (!_quest) {
    engine::Log::Warning("Quest line: the saved quest '" + current + "' is not in the catalogue; the line stays idle");
    return;
  }
  engine::Log::Info("Quest started: " + _quest->Name() + " (#" + std::to_string(save.questIndex()) + ")");
  StartQuest();
}

// ---- the line ---------------------------------------------------------------------------

void QuestsController::StartQuest() {
  QuestData* step = nullptr;
  std::vector<std::string> completedSubs;
  // A quest loaded as already complete goes straight to HandleStepCompletion, which moves on and
  // calls back here, until an open step or the end of the line is reached.
  if (_quest->IsCompleted() || !_quest->TryGetCurrent(step, completedSubs)) {
    HandleStepCompletion();
    return;
  }
  // Kept to tell a new step from a repeated call for the same one.
  QuestData* previous = _currentQuestData;
  _currentQuestData = step;

  // A step whose waiting condition is not met becomes current without a start event. Listeners get
  // either the step or a pair of nulls, and WaitingRoutine calls StartQuest again when the
  // condition holds.
  if (step->ShouldWaitCondition && !step->HasWaitingCondition()) {
    if (step->ShowQuestUIWhileWaiting)
      AnnounceQuest(_quest, step);
    else
      AnnounceQuest(nullptr, nullptr);
    // Only one wait may be open; an older one left running would start the quest a second time.
    if (_waitingRoutine) StopCoroutine(_waitingRoutine);
    _waitingRoutine = StartCoroutine(WaitingRoutine(step));
    return;
  }

  // Steps already passed get their start event here too. SendStartEvent checks the save's list, so
  // repeated calls do not send one twice.
  for (const std::string& sub : completedSubs) SendStartEvent(sub);
  SendStartEvent(step->Name);
  AnnounceQuest(_quest, step);
  // What follows runs only if the current step differs from the one at the last call.
  if (step == previous) return;

  StopQuestCamera();
  ForceShowBubble.Invoke(step->Name);
  if (step->ShowCam && step->Target && _questCamera) EnqueueQuestCamera();
}

engine::Routine QuestsController::WaitingRoutine(QuestData* step) {
  co_await engine::WaitUntil([step] { return step->HasWaitingCondition(); });
  // Cleared before StartQuest, which stops a stored waiting routine and would otherwise stop the
  // very one it is called from.
  _waitingRoutine = {};
  if (_quest) StartQuest();
}

void QuestsController::OnProgressChanged(const std::string& name) {
  // The step's condition is tested whatever counter was named, which also lets AutoCompleteQuest
  // announce a single name for several raised counters.
  if (_currentQuestData && _currentQuestData->HasCondition()) {
    StopQuestCamera();
    HandleStepCompletion();
    // Counted after the handling, as `_quest` may by now be the next one and the count must belong
    // to it.
    _completedSubs = CompletedSubsCount();
  } else if (_quest && !_quest->SubQuests.empty()) {
    // Catches sub-steps done out of order (not the current one).
    if (_completedSubs < CompletedSubsCount()) {
      // If step 1 of 3 is current and step 3 gets done, the count rises from 0 to 1; its
      // completion is reported here while step 1 stays open.
      StopQuestCamera();
      HandleStepCompletion();
    }
    _completedSubs = CompletedSubsCount();
  }
  // A counting quest without sub-steps is announced again on each change of its counter, so that
  // listeners can show the new number.
  if (_quest && _quest->SubQuests.empty() && _currentQuestData && _currentQuestData->IsCounter &&
      name == _currentQuestData->Condition)
    AnnounceQuest(_quest, _currentQuestData);
}

int QuestsController::CompletedSubsCount() const { return _quest ? _quest->GetCheckmarks().second : 0; }

void QuestsController::HandleStepCompletion() {
  SaveFile& save = SaveFile::Of(*this);
  // Comes first, while `_quest` is still the quest that the finished steps belong to.
  SendCompletionEvents(*_quest);
  if (_quest->IsCompleted()) {
    engine::Log::Info("Quest completed: " + _quest->Name() + " (#" + std::to_string(save.questIndex()) + ")");
    // Stops at the largest int instead of overflowing.
    save.questIndex() = IntExtensions::SaturatingAdd(save.questIndex(), 1);
    _quest = _questList->GetNextQuest(_quest);
    if (!_quest) {
      AnnounceQuest(nullptr, nullptr);
      _currentQuestData = nullptr;
      // The mark makes InitQuest and OnQuestStart leave a finished line alone on later runs.
      save.quest() = std::string(QuestListSO::Completed);
      engine::Log::Info("Quest line completed");
      return;
    }
    if (_quest->IsAutoComplete()) {
      engine::Log::Info("Quest started: " + _quest->Name() + " (#" + std::to_string(save.questIndex()) +
                        ", completes itself)");
      AutoCompleteQuest();
      return;
    }
    // Reset before StartQuest, so the old quest's count is not held against the new quest's
    // sub-steps.
    _completedSubs = 0;
    save.quest() = _quest->Name();
    engine::Log::Info("Quest started: " + _quest->Name() + " (#" + std::to_string(save.questIndex()) + ")");
  }
  // Reached both by a new quest and by the same quest with steps still open.
  StartQuest();
}

void QuestsController::AutoCompleteQuest() {
  if (!_quest) return;
  SaveFile& save = SaveFile::Of(*this);
  // As many raises as the step lacks, made at once: from a counter far below (an edited save's
  // lowest int) one at a time would take billions of steps, and the difference overflows an int.
  auto raise = [&save](const QuestData& step) {
    // Raises only: with Level 3 a counter at 1 becomes 3, and one already at 5 stays 5.
    if (save.GetProgress(step.Condition) < step.Level) save.progress()[step.Condition] = step.Level;
  };
  // One name stands for all the raised counters, so there is a single broadcast however many
  // sub-steps there are.
  const std::string announced =
      _quest->SubQuests.empty() ? _quest->QuestData.Condition : _quest->SubQuests.front().Condition;
  if (_quest->SubQuests.empty())
    raise(_quest->QuestData);
  else
    for (const QuestData& sub : _quest->SubQuests) raise(sub);
  // The current step is still the previous quest's last (done) one, so the broadcast reaches
  // OnProgressChanged, which completes this quest and moves past it.
  if (_progressEvent)
    _progressEvent->Invoke(announced);
  else
    OnProgressChanged(announced);
}

// A pair of nulls tells listeners that there is no step to show.
void QuestsController::AnnounceQuest(Quest* quest, QuestData* step) {
  if (_questUpdatedEvent) _questUpdatedEvent->Invoke(quest, step);
}

// ---- analytics --------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> QuestsController::EventKeys(const Quest& quest, const std::string& sub,
                                                                             std::string& missionName) const {
  const std::string name = Underscored(quest.Name());
  // A quest without sub-steps is passed with its own name as `sub` and gets no sub keys. Quest
  // "Build Shop" with step "Buy Oven" gives the mission "Build_Shop_Buy_Oven"; on its own it gives
  // "Build_Shop".
  const std::string subText = sub != quest.Name() ? Underscored(sub) : std::string();
  Analytics::Dictionary keys{{"Name", name}};
  if (!subText.empty()) {
    keys.emplace_back("SubName", subText);
    keys.emplace_back("SubIndex", std::to_string(_quest ? _quest->GetSubIndex(sub) : quest.GetSubIndex(sub)));
  }
  // This is the quest's place in the catalogue, not the running number kept in the save.
  keys.emplace_back("Index", std::to_string(_questList->GetQuestIndex(&quest)));
  missionName = subText.empty() ? name : name + "_" + subText;
  return keys;
}

void QuestsController::SendStartEvent(const std::string& sub) {
  std::vector<SentQuests>& sent = SaveFile::Of(*this).sentQuestsEvents();
  const std::string& main = _quest->Name();
  // Any entry for the pair counts, including one made by SendCompletionEvents, so a step reported
  // as complete gets no late start event.
  const bool already = std::any_of(sent.begin(), sent.end(), [&](const SentQuests& s) {
    return s.MainName.value_or("") == main && s.SubName.value_or("") == sub;
  });
  if (already) return;
  std::string mission;
  Analytics::Dictionary keys = EventKeys(*_quest, sub, mission);
  Analytics::Design("QuestStart", keys, true, true, false);
  engine::PublisherSdk::Get().MissionStarted(mission);
  // The false means that completion is still to be reported; SendCompletionEvents turns it to
  // true.
  sent.push_back(SentQuests{main, sub, false});
}

void QuestsController::SendCompletionEvents(const Quest& quest) {
  SaveFile& save = SaveFile::Of(*this);
  const std::vector<std::string> done = quest.GetCompletedNames();
  // All steps are looked at, not just the current one, so those done out of order are reported as
  // well.
  std::vector<std::string> candidates;
  if (quest.SubQuests.empty())
    candidates.push_back(quest.Name());
  else
    for (const QuestData& sub : quest.SubQuests) candidates.push_back(sub.Name);

  for (const std::string& sub : candidates) {
    // Searched afresh for each step, because a push_back from the previous round can invalidate
    // iterators into the list.
    std::vector<SentQuests>& sent = save.sentQuestsEvents();
    auto entry = std::find_if(sent.begin(), sent.end(), [&](const SentQuests& s) {
      return s.MainName.value_or("") == quest.Name() && s.SubName.value_or("") == sub;
    });
    if (entry != sent.end() && entry->IsCompleteSent) continue;
    if (std::find(done.begin(), done.end(), sub) == done.end()) continue;
    // A step can be done before it was ever started; it then gets an entry that is complete from
    // the outset.
    if (entry != sent.end())
      entry->IsCompleteSent = true;
    else
      sent.push_back(SentQuests{quest.Name(), sub, true});

    std::string mission;
    Analytics::Dictionary keys = EventKeys(quest, sub, mission);
    Analytics::Design("QuestComplete", keys, true, true, false);
    // One checkpoint per reported step, kept in the save. From 4, the mission "Build_Shop" gives
    // "Checkpoint_5_Build_Shop" to the publisher and plain "Checkpoint_5" to attribution.
    save.checkPoint = IntExtensions::SaturatingAdd(save.checkPoint, 1);
    engine::PublisherSdk& publisher = engine::PublisherSdk::Get();
    publisher.MissionCompleted(mission, std::to_string(quest.MoneyReward));
    publisher.Checkpoint("Checkpoint_" + std::to_string(save.checkPoint) + "_" + mission);
    publisher.AttributionEvent("Checkpoint_" + std::to_string(save.checkPoint));
  }
}

// ---- money check ------------------------------------------------------------------------

bool QuestsController::IsCurrentQuestData(const std::string& name) const {
  return _currentQuestData && _currentQuestData->Name == name;
}

bool QuestsController::HasEnoughMoneyForQuest() const {
  if (!_quest || !_currentQuestData) return false;
  // Without prices the answer is yes, as it is for a step whose price is 0.
  if (!_priceList) return true;
  // A step that wants several levels of its counter is bought one level at a time: the price that
  // matters is the next level's, not the step's last.
  const int have = SaveFile::Of(*this).GetProgress(_currentQuestData->Condition);
  // With Level 5 and a counter at 2 the price of level 3 is asked; at 5 or above it stays at level
  // 5.
  const int next = have < _currentQuestData->Level ? have + 1 : _currentQuestData->Level;
  const int cost = QuestStepPrice(*_priceList, _currentQuestData->Condition, next);
  if (cost == 0) return true;
  const int balance = _moneySo ? _moneySo->Value() : SaveFile::Of(*this).money();
  return balance >= cost;
}

// ---- quest camera -----------------------------------------------------------------------

void QuestsController::EnqueueQuestCamera() {
  // The shot may wait behind other queued reveals, so the controller is held by a Ref and checked
  // when its turn comes. If it is gone or inactive, the queue is freed a frame later.
  UpgradeWatcher::Enqueue([self = engine::Ref<QuestsController>(this)] {
    QuestsController* controller = self.Get();
    if (controller && controller->GetGameObject().ActiveInHierarchy())
      controller->_cameraRoutine = controller->StartCoroutine(controller->QuestCameraRoutine());
    else
      UpgradeWatcher::RunRoutine(UnblockNextFrameRoutine());
  });
}

void QuestsController::PointCamera(engine::Transform& target) {
  _questCamera->SetFollow(&target);
  _questCamera->SetLookAt(&target);
  if (engine::VirtualCamera* follow = _cameraTransposer.Get()) {
    glm::vec3 offset = follow->FollowOffset();
    // Taking the target's height off keeps the camera at one world height: a starting offset of 12
    // and a target at 2 give 10, and 2 + 10 is 12 again.
    offset.y = _initialCameraFollowYOffset - target.Position().y;
    follow->SetFollowOffset(offset);
  }
}

engine::Routine QuestsController::QuestCameraRoutine() {
  if (!_questCamera) {
    UnblockIfBlocked();  // the camera went after the shot was queued: the queue must go on
    co_return;
  }
  co_await engine::WaitSeconds(0.25f);
  if (_currentQuestData && _currentQuestData->BeforeDelay > 0)
    co_await engine::WaitSeconds(_currentQuestData->BeforeDelay);
  // Read only after the waits, since the step may have changed or lost its target meanwhile.
  engine::Transform* target = _currentQuestData ? _currentQuestData->Target.Get() : nullptr;
  if (!target || !_questCamera) {
    UnblockIfBlocked();
    co_return;
  }
  PointCamera(*target);
  _questCamera->GetGameObject().SetActive(true);
  co_await engine::WaitSeconds(_cameraDuration);
  // Checked again because the camera may have been destroyed during the wait; the queue is freed
  // either way.
  if (_questCamera) _questCamera->GetGameObject().SetActive(false);
  UnblockIfBlocked();
}

void QuestsController::ShowCam() {
  // The flag holds from the click to the end of CameraOnClickRoutine, so repeated clicks queue a
  // single shot.
  if (!_questCamera || _cameraOnClickEnqueued) return;
  if (!_currentQuestData || !_currentQuestData->Target) return;
  _cameraOnClickEnqueued = true;
  UpgradeWatcher::Enqueue([self = engine::Ref<QuestsController>(this)] {
    QuestsController* controller = self.Get();
    if (controller && controller->GetGameObject().ActiveInHierarchy())
      controller->_cameraOnClickRoutine = controller->StartCoroutine(controller->CameraOnClickRoutine());
    else
      UpgradeWatcher::RunRoutine(UnblockNextFrameRoutine());
  });
}

engine::Routine QuestsController::CameraOnClickRoutine() {
  // Looked up again, as the step seen by ShowCam may be over by the time the queue reaches this
  // shot.
  engine::Transform* target = _currentQuestData ? _currentQuestData->Target.Get() : nullptr;
  if (target && _questCamera) {
    ForceShowBubble.Invoke(_currentQuestData->Name);
    PointCamera(*target);
    _questCamera->GetGameObject().SetActive(true);
    co_await engine::WaitSeconds(_cameraDuration);
    if (_questCamera) _questCamera->GetGameObject().SetActive(false);
  }
  // The queue goes on at once, while the click stays blocked for half a shot more: with a duration
  // of 2 s that is 1 s.
  UnblockIfBlocked();
  co_await engine::WaitSeconds(_cameraDuration * 0.5f);
  _cameraOnClickEnqueued = false;
}

void QuestsController::StopQuestCamera() {
  // Does for a stopped routine what its own end would have done: frees the queue and switches the
  // camera off. A shot still waiting in the queue is not touched, and takes whatever step is
  // current when it runs.
  auto stop = [this](engine::RoutineHandle& routine) {
    if (!routine.IsRunning()) return false;
    StopCoroutine(routine);
    routine = {};
    UnblockIfBlocked();
    if (_questCamera) _questCamera->GetGameObject().SetActive(false);
    return true;
  };
  stop(_cameraRoutine);
  // The stopped routine does not reach its last line, so the flag is cleared here; otherwise
  // ShowCam would refuse all later clicks.
  if (stop(_cameraOnClickRoutine)) _cameraOnClickEnqueued = false;
}

}  // namespace game
