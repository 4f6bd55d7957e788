/*
 * Carries one student through its stay: it gets a faculty and a wish, is taken by a leader,
 * follows, is dropped, walks to a place and finally leaves. The take controller's signal enters at
 * OnStudentTaken, which passes the student to the leader, and the leader calls back into Follow.
 * Walks run as one coroutine at a time and report arrival through a callback. The student keeps a
 * copy of its save record and finds the stored one by equality, so both must change together.
 */
#include "game/Units/Students/Student.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Render/Material.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/Animator.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Ui/Image.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/ProgressCaller.h"
#include "game/UI/EmojiController.h"
#include "game/UI/FacultySymbol.h"
#include "game/UI/StudentTopDownPointer.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/PopTransform.h"
#include "game/Visuals/GroupRandomObjectsEnabler.h"

namespace game {

const int Student::Speed = engine::Animator::StringToHash("Speed");

namespace {

// Arrival tolerance of a walk, horizontal metres.
constexpr float kArrivedDistance = 0.25f;
// Below this agent speed a student counts as standing, m/s.
constexpr float kStandingSpeed = 0.0005f;

bool SameRecord(const StudentSaveInfo& a, const StudentSaveInfo& b) {
  // The visited activities are compared in order too, so the same visits in another order make a
  // different record.
  return a.Faculty == b.Faculty && a.VisitedActivities == b.VisitedActivities;
}

// The save keeps records by value and has no ids; records that are equal cannot be told apart,
// so the student's record is the first equal one (any equal one leaves the same save behind).
std::vector<StudentSaveInfo>::iterator FindRecord(std::vector<StudentSaveInfo>& records, const StudentSaveInfo& info) {
  return std::find_if(records.begin(), records.end(), [&](const StudentSaveInfo& r) { return SameRecord(r, info); });
}

}  // namespace

void Student::Load(engine::FieldReader& r) {
  r.Field("_flyOnFollow", _flyOnFollow);
  r.Field("_agent", _agent);
  r.Field("_animator", _animator);
  r.Field("_followStoppingDistance", _followStoppingDistance);
  r.Field("_triggerMoveDistance", _triggerMoveDistance);
  r.Field("_criticalDistance", _criticalDistance);
  r.Field("_statusPop", _statusPop);
  r.Field("_statusIcon", _statusIcon);
  r.Field("_statusIconBg", _statusIconBg);
  r.Field("_studentTakeController", _studentTakeController);
  r.Field("_activityIcons", _activityIcons);
  r.Field("_facultyItems", _facultyItems);
  r.Field("_renderers", _renderers);
  r.Field("_coatRenderer", _coatRenderer);
  r.Field("_facultyBadge", _facultyBadge);
  r.Field("_gROE", _gROE);
  r.Field("_broomHolder", _broomHolder);
  r.Field("_topDownPointer", _topDownPointer);
  r.Field("_activityProgressItems", _activityProgressItems);
  r.Field("_facultyProgresses", _facultyProgresses);
  r.Field("_takeEffect", _takeEffect);
  r.Field("_broom", _broom);
  r.Field("_emojiController", _emojiController);
  r.Field("Animations", _animations);
  r.Field("GetStickTr", _stickTr);
  r.Field("GetHatPos", _hatPos);
}

void Student::Awake() {
  // References left empty in content fall back to components on the same object; one that is still
  // absent is reported below, and later code checks for it before use.
  if (!_agent) _agent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
  if (!_animator) _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  if (!_studentTakeController)
    _studentTakeController = engine::Ref<StudentTakeController>(GetComponent<StudentTakeController>());
  if (!_animations) _animations = engine::Ref<StudentAnimations>(GetComponent<StudentAnimations>());

  if (auto* agent = _agent.Get()) {
    // The full speed must be read before it is halved, because the later speeds derive from it. An
    // agent set to 4 keeps 4 as its catch-up speed and walks at 2 on its own.
    _defaultSpeed = agent->Speed();
    agent->SetSpeed(_defaultSpeed * 0.5f);
    _defaultStoppingDistance = agent->StoppingDistance();
    agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::None);
  } else {
    engine::Log::Error(GetGameObject().GetName() + ": Student needs a NavMeshAgent (_agent)");
  }
  if (auto* ctrl = _studentTakeController.Get())
    _takenConnection = ctrl->OnActivated.Subscribe(this, &Student::OnStudentTaken);
  else
    engine::Log::Error(GetGameObject().GetName() + ": Student needs a StudentTakeController");
  if (!_animations) engine::Log::Error(GetGameObject().GetName() + ": Student needs StudentAnimations (Animations)");
}

// ---- set-up ----

void Student::Init(StudentsManager& manager) { _manager = engine::Ref<StudentsManager>(&manager); }

void Student::SetSaveInfo(const StudentSaveInfo& info) {
  // The copy has to equal the stored record at this moment, or later lookups will not find it.
  _saveInfo = info;
  _hasSaveInfo = true;
}

void Student::Load(const StudentSaveInfo& info) {
  SetSaveInfo(info);
  // Visits from the save count as passed, so CanJoinActivity refuses them after a restart as well.
  _passedActivities.insert(_passedActivities.end(), info.VisitedActivities.begin(), info.VisitedActivities.end());
}

void Student::SetFaculty(FacultyType faculty) {
  _facultyType = faculty;
  const std::string prefix = _gROE ? _gROE->GetPrefix() : std::string();
  // Both the faculty and the variant's prefix must match. Without a match the faculty is still
  // set, but materials, coat and badge stay as they were.
  auto item = std::find_if(_facultyItems.begin(), _facultyItems.end(),
                           [&](const FacultyItems& i) { return i.Type == faculty && i.Prefix == prefix; });
  if (item == _facultyItems.end()) return;
  // The body parts of the chosen variant (the active ones) wear the faculty material; the coat shows.
  for (auto& part : _renderers)
    if (engine::GameObject* go = part.Get(); go && go->ActiveInHierarchy())
      for (auto* shape : go->GetComponents<engine::ShapeRenderer>()) shape->SetMaterial(item->Material);
  if (auto* coat = _coatRenderer.Get()) {
    coat->SetActive(true);
    for (auto* shape : coat->GetComponentsInChildren<engine::ShapeRenderer>(true)) shape->SetMaterial(item->CoatMat);
  }
  ShowFacultySymbol(_facultyBadge.Get(), item->Symbol);
}

void Student::OnAfterEnterTable() {
  if (auto* agent = _agent.Get()) {
    agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::Good);
    agent->SetStoppingDistance(_defaultStoppingDistance);
    agent->SetSpeed(_defaultSpeed * 0.5f);
  }
  // The second argument says the student has just come from the table, so no visit is recorded for
  // the wish it replaces.
  SetNewActivity(StudentActivityType::Room, true, false);
  // Needed here as well, since SetNewActivity returns before ShowWish when the wish already was
  // Room.
  if (auto* ctrl = _studentTakeController.Get()) ctrl->ShowFillBar(true);
}

const ActivityProgressItem* Student::FindProgressItem(StudentActivityType type) const {
  for (const ActivityProgressItem& item : _activityProgressItems)
    if (item.Type == type) return &item;
  return nullptr;
}

// Changes the wish in one of three ways. Silent only stores the type, with no icon, history or
// save change. An unchanged wish just hides the status bubble. A real change shows the new wish,
// then either notes it as passed or, on a return to Room, records the wish that came before.
void Student::SetNewActivity(StudentActivityType type, bool afterEnterTable, bool silent) {
  if (silent) {
    _currentActivityType = type;
    return;
  }
  if (type == _currentActivityType) {
    if (auto* pop = _statusPop.Get()) pop->Show(false);
    return;
  }
  const StudentActivityType previous = _currentActivityType;
  _currentActivityType = type;
  ShowWish(type);

  if (type != StudentActivityType::Room) {
    // Noted when the wish is made, not when it is fulfilled, so the same wish is not offered twice
    // through CanJoinActivity.
    _passedActivities.push_back(type);
    const ActivityProgressItem* item = FindProgressItem(type);
    // Runs only while this progress is still at 0: the first such wish raises it and turns on the
    // pointer above the student.
    if (item && item->WantsProgress && item->WantsProgress->GetProgress() == 0) {
      item->WantsProgress->Call();
      if (item->TakeProgress) item->TakeProgress->SetCustomTransform(&GetTransform(), 1);
      SetTopDownPointerActive(true);
    }
  } else if (!afterEnterTable) {
    // Going back to Room closes the previous activity, so that one is written to the save: a wish
    // X followed by Room appends X, not Room.
    RecordVisited(previous);
  }
}

void Student::ShowWish(StudentActivityType type) {
  // A type without an icon entry leaves both pictures unchanged, yet the bubble and fill bar below
  // still appear and the student can be taken.
  auto icon = std::find_if(_activityIcons.begin(), _activityIcons.end(),
                           [type](const ActivityIcon& i) { return i.Type == type; });
  if (icon != _activityIcons.end()) {
    if (auto* image = _statusIcon.Get()) image->SetSprite(icon->Sprite);
    if (auto* bg = _statusIconBg.Get()) {
      // The Room wish has a background for each faculty, so SetFaculty should run before this wish
      // is shown.
      if (type != StudentActivityType::Room)
        bg->SetSprite(icon->SpriteBg);
      else if (const std::string* facultyIcon = icon->GetFor(_facultyType))
        bg->SetSprite(*facultyIcon);
    }
  }

  if (auto* pop = _statusPop.Get()) pop->Show(true);
  if (auto* ctrl = _studentTakeController.Get()) {
    ctrl->CanActivate = true;
    ctrl->ShowFillBar(true);
  }
}

// An Exit entry among the visits is the mark of a leaving student; the record has no separate flag
// for it.
bool Student::IsLeavingRecord(const StudentSaveInfo& info) {
  const auto& visited = info.VisitedActivities;
  return std::find(visited.begin(), visited.end(), StudentActivityType::Exit) != visited.end();
}

void Student::RestoreLeaving() {
  // Set directly instead of through SetNewActivity, so a restored student neither raises progress
  // counters nor adds another passed activity.
  _currentActivityType = StudentActivityType::Exit;
  ShowWish(StudentActivityType::Exit);
}

void Student::RecordLeaving() {
  // The Exit mark goes in once; repeated calls leave the record as it is.
  if (IsLeavingRecord(_saveInfo)) return;
  RecordVisited(StudentActivityType::Exit);
}

void Student::RecordVisited(StudentActivityType type) {
  if (_hasSaveInfo) {
    auto& records = SaveFile::Of(*this).students();
    // The lookup must come before the copy is extended, because it compares with the old visits.
    // Starting from [X] on both sides, adding Y gives [X, Y] in the save and in the copy;
    // extending the copy first would make the search miss.
    auto record = FindRecord(records, _saveInfo);
    if (record != records.end()) record->VisitedActivities.push_back(type);
  }
  _saveInfo.VisitedActivities.push_back(type);
}

void Student::EnableInteractions(bool f) {
  if (auto* ctrl = _studentTakeController.Get()) ctrl->CanActivate = f;
}

bool Student::CanJoinActivity(StudentActivityType type) const {
  return std::find(_passedActivities.begin(), _passedActivities.end(), type) == _passedActivities.end();
}

void Student::DebugStudent() const {
  if (ILeader* leader = _leader.Get()) {
    engine::Transform* point = leader->FollowPoint();
    engine::Transform* parent = point ? point->Parent() : nullptr;
    engine::Log::Info("Leader " + (parent ? parent->GetGameObject().GetName() : std::string()));
  }
  if (BaseStudentActivity* room = _currentActivity.Get()) {
    engine::Log::Info("Activity " +
                      std::string(EnumNames(_currentActivityType)[static_cast<int>(_currentActivityType)]) + " " +
                      room->GetGameObject().GetName());
  }
}

// ---- being taken and following ----

void Student::OnStudentTaken(ILeader& leader) {
  // The list is emptied before the actions run, so an action that registers another one defers it
  // to the next take and does not disturb this loop.
  auto actions = std::exchange(_onTakenActions, {});
  for (auto& action : actions)
    if (action) action();
  if (auto* manager = _manager.Get()) manager->OnTaken(*this);
  // Comes last: it leads to Follow, which sets the new leader and clears the current activity, so
  // the actions and the manager still see the state from before the take.
  leader.Take(*this);
}

void Student::Follow(ILeader& leader) {
  // A walk still running would keep setting its own destination against the leader's and call its
  // callback on arrival.
  CancelMove();
  ResetPath();
  SetTopDownPointerActive(false);
  if (auto* ctrl = _studentTakeController.Get()) {
    ctrl->CanActivate = true;
    ctrl->SetFollowing(true);
  }
  if (_flyOnFollow && _animations) _animations->SetFollowing(true);
  _leader = RefTo(&leader);
  if (auto* agent = _agent.Get()) {
    agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::Good);
    // The distance is drawn from a range on each take, so followers of one leader can stop at
    // different distances.
    agent->SetStoppingDistance(_followStoppingDistance.GetRandom());
    agent->ResetPath();
    // Sets off at once; Update renews the destination only when the student is farther away than
    // the trigger distance.
    if (engine::Transform* point = leader.FollowPoint()) agent->SetDestination(point->Position());
  }
  const ActivityProgressItem* item = FindProgressItem(_currentActivityType);
  // Only the first take for this wish raises the counter; at any value other than 0 it is left
  // alone.
  if (item && item->TakeProgress && item->TakeProgress->GetProgress() == 0) item->TakeProgress->Call();
  if (auto* effect = _takeEffect.Get()) effect->Play();
  _currentActivity.Reset();
}

void Student::UnFollow(ILeader& /*leader*/) {
  if (auto* pop = _statusPop.Get()) pop->Show(false);
  if (auto* ctrl = _studentTakeController.Get()) {
    ctrl->ShowFillBar(false);
    ctrl->SetFollowing(false);
  }
  if (_flyOnFollow && _animations) _animations->SetFollowing(false);
  _leader.Reset();
  if (auto* agent = _agent.Get()) {
    agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::None);
    agent->SetStoppingDistance(_defaultStoppingDistance);
    // Update may have given the agent the leader's speed or full speed, so the walking speed is
    // restored for the student's own walks.
    agent->SetSpeed(_defaultSpeed * 0.5f);
    agent->ResetPath();
  }
  // Stays off after the drop until something turns it on again, such as UpdateActivity or a newly
  // shown wish.
  if (auto* ctrl = _studentTakeController.Get()) ctrl->CanActivate = false;
  if (auto* effect = _takeEffect.Get()) effect->Stop();
  if (auto* emoji = _emojiController.Get()) emoji->TryToShow();
}

void Student::Update() {
  engine::NavMeshAgent* agent = _agent.Get();
  if (!agent) return;

  ILeader* leader = _leader.Get();
  engine::Transform* point = leader ? leader->FollowPoint() : nullptr;
  if (point) {
    const float d = glm::distance(point->Position(), GetTransform().Position());
    // Beyond the critical distance the student catches up at full speed; nearer it uses the
    // leader's follow speed. Without a live leader or follow point the agent's speed is left
    // alone.
    agent->SetSpeed(d > _criticalDistance ? _defaultSpeed : leader->GetSpeed());
    if (d > _triggerMoveDistance) agent->SetDestination(point->Position());
  }

  if (auto* animator = _animator.Get()) {
    float speed = 0.0f;
    // The velocity decides whether it moves, the set speed decides the gait. With a full speed of
    // 4, a moving agent set to 2 animates at 0.5 and one set to 3 at 1.
    if (glm::length(agent->Velocity()) > kStandingSpeed) speed = agent->Speed() > _defaultSpeed * 0.5f ? 1.0f : 0.5f;
    animator->SetFloat(Speed, speed);
  }
}

// ---- walking ----

void Student::MoveTo(const glm::vec3& position, std::function<void(IStudent&)> onComplete, bool lookAt,
                     const glm::quat& rot, float delay) {
  // Only one walk runs at a time; the callback of a cancelled walk is not called. On an inactive
  // object no walk starts and the new callback is dropped too.
  CancelMove();
  if (!GetGameObject().ActiveInHierarchy()) return;
  _moveRoutine = StartCoroutine(MoveRoutine(position, std::move(onComplete), lookAt, rot, delay));
}

// The arguments are taken by value because the routine outlives the call to MoveTo; references to
// the caller's temporaries would dangle after the first wait.
engine::Routine Student::MoveRoutine(glm::vec3 position, std::function<void(IStudent&)> onComplete, bool lookAt,
                                     glm::quat rot, float delay) {
  if (delay > 0.0f) co_await engine::WaitSeconds(delay);
  if (auto* agent = _agent.Get()) agent->SetDestination(position);
  co_await engine::WaitUntil([this, &position] {
    // Set again at each check, so a path cleared in the meantime, for instance through ResetPath,
    // does not strand the walk.
    if (auto* agent = _agent.Get()) agent->SetDestination(position);
    const glm::vec3 p = GetTransform().Position();
    const float dx = p.x - position.x;
    const float dz = p.z - position.z;
    // Height is ignored, so a target above or below the floor can still be reached. Offsets of 0.1
    // and 0.2 give about 0.22, which counts as arrived.
    return std::sqrt(dx * dx + dz * dz) <= kArrivedDistance;
  });
  ResetPath();
  if (lookAt) {
    const glm::quat from = GetTransform().Rotation();
    // Shortest way round: a quaternion and its negation are the same turn.
    const glm::quat to = glm::dot(from, rot) < 0.0f ? -rot : rot;
    float t = 0.0f;
    while (t < 1.0f) {
      // The turn takes a quarter of a second whatever its angle, about 15 frames at 60 per second;
      // the cap makes the last step land exactly on the target rotation.
      t = std::min(1.0f, t + 4.0f * engine::Time::DeltaTime());
      GetTransform().SetRotation(glm::normalize(glm::mix(from, to, t)));
      co_await engine::NextFrame();
    }
  }
  // Forgotten before the callback, which may start the next walk.
  _moveRoutine = {};
  if (onComplete) onComplete(*this);
}

void Student::CancelMove() {
  // The handle may be empty or finished, so it is checked before stopping.
  if (_moveRoutine.IsRunning()) StopCoroutine(_moveRoutine);
  _moveRoutine = {};
}

void Student::ResetPath() {
  if (auto* agent = _agent.Get()) agent->ResetPath();
}

void Student::SetAgentActive(bool f) {
  if (auto* agent = _agent.Get()) agent->SetEnabled(f);
}

// ---- rooms and activities ----

void Student::SetRoom(StudentRoom* room) { _lastRoom = engine::Ref<StudentRoom>(room); }

StudentRoom* Student::GetRoom() const { return _lastRoom.Get(); }

void Student::StartActivity(BaseStudentActivity& activity) {
  // Held weakly until the next Follow clears it.
  _currentActivity = engine::Ref<BaseStudentActivity>(&activity);
}

void Student::UpdateActivity() {
  if (auto* manager = _manager.Get()) manager->SetNewActivity(*this);
  if (auto* ctrl = _studentTakeController.Get()) ctrl->CanActivate = true;
}

void Student::OnActivityEnds(StudentActivityType /*type*/) {
  // The lambda returns the reason for a failure, or an empty string when the work is done or not
  // needed, so the error is logged in one place.
  const std::string failure = [&]() -> std::string {
    const auto& selected = SaveFile::Of(*this).selectedFaculties();
    auto it = std::find(selected.begin(), selected.end(), _facultyType);
    if (it == selected.end())
      return std::string("faculty ") + std::string(EnumNames(_facultyType)[static_cast<int>(_facultyType)]) +
             " is not selected";
    // The faculty's position in the save's selection picks the progress entry: the second selected
    // faculty uses index 1, so the list needs at least two entries.
    const auto index = static_cast<std::size_t>(it - selected.begin());
    if (index >= _facultyProgresses.size()) return "no faculty progresses at index " + std::to_string(index);
    const FacultyProgresses& progresses = _facultyProgresses[index];
    ProgressCaller* counter = progresses.FinishedActivityCounter.Get();
    ProgressCaller* take = progresses.FinishedActivityTake.Get();
    if (!counter || !take) return "missing FinishedActivityCounter or FinishedActivityTake";
    // Only the first finished activity of this faculty goes further; later ones find the counter
    // above 0 and return without an error.
    if (counter->GetProgress() > 0) return {};
    counter->Call();
    take->SetCustomTransform(&GetTransform(), 1);
    // The action may run much later, so it holds a weak reference and does nothing if the caller
    // has been destroyed by then.
    engine::Ref<ProgressCaller> takeRef(take);
    AddOnTakenNextTime([takeRef] {
      if (auto* caller = takeRef.Get()) caller->Call();
    });
    return {};
  }();
  if (!failure.empty()) engine::Log::Error(GetGameObject().GetName() + " OnActivityEnds " + failure);
}

void Student::AddOnTakenNextTime(std::function<void()> action) { _onTakenActions.push_back(std::move(action)); }

// ---- leaving ----

void Student::BeforeExit() {
  if (!_broom.empty() && _broom[0]) _broom[0]->SetActive(true);
  if (_broom.size() > 1 && _broom[1])
    TweenExtensions::DoPopUp(_broom[1]->GetTransform(), {.targetScale = glm::vec3(1.0f)});
  if (_animations) _animations->SetFlying(true);
  // Does nothing if the record was already removed when the exit reward was paid.
  RemoveSaveRecord();
}

void Student::RemoveSaveRecord() {
  if (!_hasSaveInfo) return;
  auto& records = SaveFile::Of(*this).students();
  auto record = FindRecord(records, _saveInfo);
  if (record != records.end()) records.erase(record);
  // Guards against a second removal, which could erase another student's equal record. It also
  // keeps RecordVisited away from the save from now on.
  _hasSaveInfo = false;
}

void Student::AfterExit() {
  if (auto* manager = _manager.Get()) manager->OnExit(*this);
}

void Student::TakeBroom(engine::Transform& broom) {
  if (auto* holder = _broomHolder.Get()) broom.SetParent(holder, true);
}

void Student::SetTopDownPointerActive(bool f) {
  if (auto* pointer = _topDownPointer.Get()) pointer->Show(f, false, {}, 0.3f);
}

StudentAnimations& Student::Animations() {
  // A reference cannot be empty, so callers need the component to be present; the assert checks
  // this where NDEBUG is not defined.
  assert(_animations && "Student needs StudentAnimations");
  return *_animations;
}

StudentTakeController& Student::TakeController() {
  assert(_studentTakeController && "Student needs a StudentTakeController");
  return *_studentTakeController;
}

}  // namespace game
