/*
 * Drives a leader that walks by itself: each enabling starts a routine that waits briefly, runs
 * BeforeMainRoutine and then MainRoutine, where a subclass puts its work. Speed and capacity come
 * from lists indexed by saved progress and are applied in Awake and again on a matching progress
 * event. The shared steps for idling and for leading followers set a destination and poll until
 * the state they watch changes.
 */
#include "game/Units/Workers/BaseWorker.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Services/Animator.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Utils/Analytics.h"

namespace game {

namespace {
constexpr float kStartDelay = 0.5f;  // seconds from enabling to the first step

// Hashed once, because Update uses it every frame.
const int kSpeedParameter = engine::Animator::StringToHash("Speed");

// The entry for a progress level: beyond the list the last, below 0 the first.
template <class T>
T AtLevel(const std::vector<T>& values, int level) {
  // `values` must not be empty, or `last` would be -1 and the clamp range invalid; OnUpgraded
  // checks this first. With three entries, level 5 gives index 2 and level -1 gives index 0.
  const int last = static_cast<int>(values.size()) - 1;
  return values[static_cast<std::size_t>(std::clamp(level, 0, last))];
}
}  // namespace

void BaseWorker::Load(engine::FieldReader& r) {
  Leader::Load(r);
  r.Field("_agent", _agent);
  r.Field("_animator", _animator);
  r.Field("_hireProgress", _hireProgress);
  r.Field("_analyticsName", _analyticsName);
  r.Field("_idleTr", _idleTr);
  r.Field("_speeds", _speeds, engine::Length::AtLeast(1), engine::Limit::AtLeast(0));
  r.Field("_capacities", _capacities, engine::Length::AtLeast(1), engine::Limit::AtLeast(0));
  r.Field("_leader", _leader);
  r.Field("_speedProgress", _speedProgress);
  r.Field("_capacityProgress", _capacityProgress);
  r.Field("_progressEvent", _progressEvent);
}

void BaseWorker::Awake() {
  // Without an assigned leader the worker is its own. This must precede OnUpgraded, which passes
  // the speed to _leader.
  if (!_leader) _leader = engine::Ref<Leader>(this);
  if (!_agent) engine::Log::Error(Name() + ": the worker has no _agent and cannot walk");
  if (!_idleTr) engine::Log::Error(Name() + ": the worker has no _idleTr; it waits where it stands");
  OnUpgraded();
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &BaseWorker::OnProgress);
}

void BaseWorker::OnEnable() {
  // Enabling again starts from the beginning; stopping the old routine first keeps two of them
  // from steering the same agent.
  if (_routine) _routine.Stop();
  _routine = StartCoroutine(StartRoutine());
}

engine::Routine BaseWorker::StartRoutine() {
  co_await engine::WaitSeconds(kStartDelay);
  // The delay can end while a parent object is inactive, so work waits for the whole hierarchy.
  co_await engine::WaitUntil([this] { return GetGameObject().ActiveInHierarchy(); });
  co_await BeforeMainRoutine();
  co_await MainRoutine();
}

// Nothing to prepare by default. An override may wait as long as it needs, as MainRoutine starts
// only after it ends.
engine::Routine BaseWorker::BeforeMainRoutine() { co_return; }

void BaseWorker::Update() {
  if (!_animator) return;
  const engine::NavMeshAgent* agent = _agent.Get();
  // The animator gets a switch, not the real speed: any movement gives 1, and standing still or
  // having no agent gives 0.
  const bool walking = agent && glm::length(agent->Velocity()) > 0.0f;
  _animator->SetFloat(kSpeedParameter, walking ? 1.0f : 0.0f);
}

void BaseWorker::MoveTo(const glm::vec3& pos) {
  if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetDestination(pos);
}

void BaseWorker::OnProgress(const std::string& name) {
  if (name == _speedProgress || name == _capacityProgress) OnUpgraded();
  // A worker without a hire progress name skips the comparison, so no event can count as its
  // hiring.
  if (!_hireProgress.empty() && name == _hireProgress) OnBuy();
}

void BaseWorker::OnUpgraded() {
  // Both values are worked out from the saved levels, not from the event, so a repeated call gives
  // the same result and an upgrade of one leaves the other as it was.
  if (_speeds.empty() || _capacities.empty()) {
    engine::Log::Error(Name() + ": the worker needs at least one entry in _speeds and _capacities");
    return;
  }
  SaveFile& save = SaveFile::Of(*this);
  const float speed = AtLevel(_speeds, save.GetProgress(_speedProgress));
  if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetSpeed(speed);
  // Written straight, not through SetCapacity: resizing a worker raises no OnUpdated.
  WriteCapacity(AtLevel(_capacities, save.GetProgress(_capacityProgress)));
  // _leader may be a component other than this one, so it is told separately from the agent.
  if (Leader* leader = _leader.Get()) leader->SetSpeed(speed);
}

void BaseWorker::OnBuy() {
  Analytics::Dictionary dic{{"Worker_type", _analyticsName}};
  Analytics::Design("Workers_hired", dic, true, true);
}

bool BaseWorker::IsFollower(const IStudent& student) const {
  return std::any_of(Followers.begin(), Followers.end(),
                     [&student](const engine::Ref<IStudent>& f) { return f.Get() == &student; });
}

IStudent* BaseWorker::GetWantsExitStudent(const StudentsManager* manager) {
  if (!manager) return nullptr;
  return manager->FirstStudent(
      [](Student& s) { return s.ActivityType() == StudentActivityType::Exit && s.TakeController().CanActivate; });
}

StudentRoom* BaseWorker::FreeFacultyRoom(const StudentsManager* manager, FacultyType faculty) {
  if (!manager) return nullptr;
  // Goes through the rooms in their fixed order, not the enter table's preference, so the first
  // room with space is used until it is full. HasInit is tested before Faculty, which means
  // nothing earlier.
  for (const auto& ref : manager->GetStudentRooms()) {
    StudentRoom* room = ref.Get();
    if (room && room->HasInit() && room->Faculty() == faculty && room->GetGameObject().ActiveInHierarchy() &&
        room->CanAddFollowers())
      return room;
  }
  return nullptr;
}

engine::Routine BaseWorker::IdleStep(std::function<bool()> workWaits) {
  co_await engine::WaitUntil([this, &workWaits] {
    // Work is tested before the move, so a worker with something to do is not sent towards the
    // idle point. `workWaits` is a by-value parameter and lives as long as the routine, which lets
    // the lambda refer to it.
    if (workWaits()) return true;
    if (const engine::Transform* idle = IdleTr()) MoveTo(idle->Position());
    return false;
  });
}

engine::Routine BaseWorker::LeadFollowersToRooms(const engine::Ref<StudentsManager>& manager,
                                                 std::optional<FacultyType> faculty) {
  // A copy, because handing a student over changes Followers during the loop.
  const std::vector<engine::Ref<IStudent>> followers = Followers;
  for (const engine::Ref<IStudent>& follower : followers) {
    engine::Ref<StudentRoom> room;
    co_await engine::WaitUntil([this, &manager, &faculty, &follower, &room] {
      IStudent* s = follower.Get();
      // Tested before the room search, so that after a handover `room` still holds the last
      // target, which the log line below names.
      if (!s || s->ActivityType() != StudentActivityType::Room || !IsFollower(*s)) return true;
      // Chosen again on each check: if the room fills up on the way, the worker turns to the next
      // free one. Without a given faculty the student's own decides.
      room = engine::Ref<StudentRoom>(FreeFacultyRoom(manager.Get(), faculty.value_or(s->Faculty())));
      // With no free room the wait ends and the student goes on following; the loop moves to the
      // next follower.
      if (!room || !room->WorkersTarget()) return true;
      MoveTo(room->WorkersTarget()->Position());
      return false;
    });
    if (follower && !IsFollower(*follower.Get()) && room) LogDelivery(1, room->GetGameObject().GetName());
  }
}

void BaseWorker::LogDelivery(int students, const std::string& where) const {
  engine::Log::Info(Name() + " delivered " + std::to_string(students) +
                    (students == 1 ? " student to " : " students to ") + where);
}

const std::string& BaseWorker::Name() const { return GetGameObject().GetName(); }

}  // namespace game
