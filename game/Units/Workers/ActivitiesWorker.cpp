/*
 * Repeats one round for a single faculty: fetch students who wish for an activity, lead them to
 * its room, collect those waiting in holding areas, lead them to faculty rooms, then idle until
 * there is work. The faculty is read from the save before the first round, and until then the
 * student searches find nobody. The steps here only walk the worker to a target and watch
 * Followers and the students' state; the takes and deliveries themselves happen elsewhere. Targets
 * are held through Ref across the waits, since they may vanish meanwhile.
 */
#include "game/Units/Workers/ActivitiesWorker.h"

#include <algorithm>
#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/StudentsHolder.h"
#include "game/Save/SaveFile.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"

namespace game {

namespace {
bool IsActivityWish(StudentActivityType type) {
  return type != StudentActivityType::Room && type != StudentActivityType::Exit;
}
}  // namespace

void ActivitiesWorker::Load(engine::FieldReader& r) {
  BaseWorker::Load(r);
  r.Field("_studentsManager", _studentsManager);
  r.Field("_index", _index);
}

void ActivitiesWorker::Awake() {
  BaseWorker::Awake();
  if (!_studentsManager)
    engine::Log::Error(Name() + ": ActivitiesWorker has no _studentsManager; it finds nobody to fetch");
  if (!CanInteractWith(StudentActivityType::Room))
    engine::Log::Error(
        Name() + ": ActivitiesWorker's _allowedActivitiesToTake lacks Room; it cannot collect from holding areas");
}

bool ActivitiesWorker::CanPreTake(FacultyType faculty) const { return _hasFaculty && faculty == _facultyType; }

engine::Routine ActivitiesWorker::BeforeMainRoutine() {
  std::vector<FacultyType>& selected = SaveFile::Of(*this).selectedFaculties();
  if (selected.empty()) {
    engine::Log::Warning(Name() + ": no faculty chosen yet; the activities worker waits for the first choice");
    // The reference reaches the save's own list, so the wait sees the first choice being added; a
    // copy would stay empty.
    co_await engine::WaitUntil([&selected] { return !selected.empty(); });
  }
  const int last = static_cast<int>(selected.size()) - 1;
  // With two faculties chosen, an _index of 2 gives entry 1. The wait above makes sure the list is
  // not empty, which the clamp needs.
  _facultyType = selected[static_cast<std::size_t>(std::clamp(_index, 0, last))];
  // Set last: CanPreTake and the searches refuse until then, so the initial value of _facultyType
  // is not mistaken for a choice.
  _hasFaculty = true;
}

IStudent* ActivitiesWorker::GetStudent() const {
  if (!_studentsManager || !_hasFaculty) return nullptr;
  for (Student* s : _studentsManager->GetStudents()) {
    const StudentActivityType wish = s->ActivityType();
    if (s->Faculty() == _facultyType && IsActivityWish(wish) && s->TakeController().CanActivate &&
        CanInteractWith(wish))
      return s;
  }
  return nullptr;
}

bool ActivitiesWorker::HasNeededStudents(const BaseStudentActivity& a) const {
  const StudentsHolder* holder = a.GetStudentsHolder();
  if (!holder || !_hasFaculty) return false;
  // Held in a local so that begin and end come from the same vector.
  const std::vector<IStudent*> waiting = holder->Students();
  return std::any_of(waiting.begin(), waiting.end(),
                     [this](const IStudent* s) { return s->Faculty() == _facultyType; });
}

BaseStudentActivity* ActivitiesWorker::GetActivity() const {
  if (!_studentsManager) return nullptr;
  for (const auto& ref : _studentsManager->GetActivities())
    if (BaseStudentActivity* a = ref.Get(); a && HasNeededStudents(*a)) return a;
  return nullptr;
}

BaseStudentActivity* ActivitiesWorker::DeliveryRoom(StudentActivityType type) const {
  if (!_studentsManager) return nullptr;
  for (const auto& ref : _studentsManager->GetActivities())
    if (BaseStudentActivity* a = ref.Get(); a && a->ActivityType() == type) return a;
  return nullptr;
}

engine::Routine ActivitiesWorker::MainRoutine() {
  while (true) {
    co_await TripToActivities();
    co_await TripFromActivities();
    // Remaining followers count as work, so one that could not be delivered brings another round
    // instead of a walk to the idle point.
    co_await IdleStep([this] { return GetStudent() || GetActivity() || GetFollowersAmount() > 0; });
  }
}

engine::Routine ActivitiesWorker::TripToActivities() {
  // One try for each place: a capacity of 3 gives three tries, and a try that finds nobody ends at
  // once. The capacity is read on each pass, so an upgrade during the trip counts.
  for (int done = 0; done < GetCapacity(); ++done) co_await FetchStep();
  co_await DeliverToActivities();
}

// Walks to the first student who wants an activity until it follows or no more fit; a student
// taken by someone else is replaced by the next one.
engine::Routine ActivitiesWorker::FetchStep() {
  engine::Ref<IStudent> s = RefTo(GetStudent());
  co_await engine::WaitUntil([this, &s] {
    // The target is kept while it can still be taken, so the worker does not turn round when
    // another student becomes first in the list. `s` belongs to the routine and is captured by
    // reference, so a replacement lasts into the next check.
    if (!s || !s->TakeController().CanActivate) s = RefTo(GetStudent());
    IStudent* student = s.Get();
    if (!student) return true;
    if (!CanPreTake(student->ActivityType()) || IsFollower(*student)) return true;
    // Set again on each check, because the student may have moved.
    MoveTo(student->transform().Position());
    return false;
  });
}

// Each follower with an activity wish, in turn, to the plate of the first room of that activity,
// until the room has taken it. Followers on their way back (Room) are skipped.
engine::Routine ActivitiesWorker::DeliverToActivities() {
  // A copy, since Followers can change while the loop waits for a delivery.
  const std::vector<engine::Ref<IStudent>> followers = Followers;
  for (const engine::Ref<IStudent>& follower : followers) {
    IStudent* student = follower.Get();
    if (!student || student->ActivityType() == StudentActivityType::Room) continue;
    const engine::Ref<BaseStudentActivity> room(DeliveryRoom(student->ActivityType()));
    if (!room || !room->WorkersTarget()) {
      // A content mistake that would repeat every pass: said once.
      if (!_warnedNoRoom)
        engine::Log::Warning(Name() + ": no activity room with a plate for the wish of " +
                             student->transform().GetGameObject().GetName());
      _warnedNoRoom = true;
      continue;
    }
    co_await engine::WaitUntil([this, &follower, &room] {
      IStudent* s = follower.Get();
      if (!s || !IsFollower(*s) || !room) return true;
      MoveTo(room->WorkersTarget()->Position());
      return false;
    });
    // The wait also ends when the student or the room is gone, so a delivery is logged only if
    // both exist and the student no longer follows.
    if (follower && !IsFollower(*follower.Get()) && room) LogDelivery(1, room->GetGameObject().GetName());
  }
}

engine::Routine ActivitiesWorker::TripFromActivities() {
  for (int done = 0; done < GetCapacity(); ++done) co_await CollectStep();
  // Followers that still wish for an activity are passed over there and stay for the next round.
  co_await LeadFollowersToRooms(_studentsManager, _facultyType);
}

// Stands on the collection plate of the first holding area where students of the faculty wait,
// while it may take another one; the holding area starts the takes.
engine::Routine ActivitiesWorker::CollectStep() {
  if (!CanPreTake(StudentActivityType::Room)) co_return;
  engine::Ref<BaseStudentActivity> a(GetActivity());
  co_await engine::WaitUntil([this, &a] {
    // Another leader may empty the area on the way; the next area with students of the faculty
    // then becomes the target.
    if (!a || !HasNeededStudents(*a)) a = engine::Ref<BaseStudentActivity>(GetActivity());
    if (!a || !CanPreTake(StudentActivityType::Room)) return true;
    // The holder cannot be null here: HasNeededStudents is false without one, and a room from
    // GetActivity has passed the same test.
    const ActivationPlate* plate = a->GetStudentsHolder()->GetActivationPlate();
    if (!plate) return true;
    MoveTo(plate->GetTransform().Position());
    return false;
  });
}

}  // namespace game
