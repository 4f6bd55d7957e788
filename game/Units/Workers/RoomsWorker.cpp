/*
 * Runs one worker through an endless cycle of a rooms job, an exit job and an idle wait. Each job
 * first rewrites the first allowed activity, then steers the agent from WaitUntil checks until
 * nothing is left to do. Both jobs work on the same follower list, so a student still in tow after
 * one pass is dealt with in the next.
 */
#include "game/Units/Workers/RoomsWorker.h"

#include <algorithm>
#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/ExitTable.h"
#include "game/Level/StudentsHolder.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentsManager.h"

namespace game {

void RoomsWorker::Load(engine::FieldReader& r) {
  BaseWorker::Load(r);
  r.Field("_studentsManager", _studentsManager);
  r.Field("_studentsHolder", _studentsHolder);
  r.Field("_exitTable", _exitTable);
}

// Its jobs rewrite the first entry.
engine::Length RoomsWorker::AllowedActivitiesLength() const { return engine::Length::AtLeast(1); }

void RoomsWorker::Awake() {
  BaseWorker::Awake();
  if (!_studentsManager) engine::Log::Error(Name() + ": RoomsWorker has no _studentsManager; it finds nobody to fetch");
  if (!_studentsHolder) engine::Log::Error(Name() + ": RoomsWorker has no _studentsHolder; it collects nobody");
  if (!_exitTable) engine::Log::Error(Name() + ": RoomsWorker has no _exitTable; it cannot deliver leaving students");
}

// The qualified name is needed: this class's own GetWantsExitStudent hides the base's static one.
IStudent* RoomsWorker::GetWantsExitStudent() const { return BaseWorker::GetWantsExitStudent(_studentsManager.Get()); }

void RoomsWorker::SetFirstAllowed(StudentActivityType type) {
  // An empty list gets an entry first, so that index 0 exists; entries after the first stay as
  // they were.
  if (AllowedActivities().empty()) AllowedActivities().push_back(type);
  AllowedActivities()[0] = type;
}

bool RoomsWorker::HolderHasStudents() const { return _studentsHolder && _studentsHolder->HaveStudents(); }

engine::Routine RoomsWorker::MainRoutine() {
  while (true) {
    CanInteract = true;
    co_await RoomsJob();
    co_await ExitJob();
    CanInteract = false;
    // Remaining followers also end the wait, so a student not delivered in this pass is tried
    // again in the next.
    co_await IdleStep([this] { return HolderHasStudents() || GetWantsExitStudent() || GetFollowersAmount() > 0; });
  }
}

// Stands on the holding area's collection plate while students wait there and another one fits
// (the holding area starts the takes), then walks the collected students to their rooms.
engine::Routine RoomsWorker::RoomsJob() {
  SetFirstAllowed(StudentActivityType::Room);
  co_await engine::WaitUntil([this] {
    if (!HolderHasStudents() || !CanPreTake(StudentActivityType::Room)) return true;
    const ActivationPlate* plate = _studentsHolder->GetActivationPlate();
    // Without a plate there is nowhere to stand, so the step ends instead of holding the routine
    // here.
    if (!plate) return true;
    MoveTo(plate->GetTransform().Position());
    return false;
  });
  // Runs even when nobody was collected above, which covers followers kept from an earlier pass.
  co_await LeadFollowersToRooms(_studentsManager, std::nullopt);
}

// One fetch (whatever the capacity), then to the exit table while a follower wants to leave.
engine::Routine RoomsWorker::ExitJob() {
  SetFirstAllowed(StudentActivityType::Exit);
  co_await engine::WaitUntil([this] {
    IStudent* s = GetWantsExitStudent();
    if (!s || !CanPreTake(StudentActivityType::Exit) || IsFollower(*s)) return true;
    MoveTo(s->transform().Position());
    return false;
  });
  // Counts just the followers bound for the exit, so room-bound ones do not hold up the delivery.
  auto leaving = [this] {
    const std::vector<IStudent*> students = Students();
    return static_cast<int>(std::count_if(students.begin(), students.end(), [](const IStudent* s) {
      return s->ActivityType() == StudentActivityType::Exit;
    }));
  };
  // Keeps the highest count seen, because the count is back at zero when the step ends: checks of
  // 2, 2, 1, 0 leave 2 for the log. The local lives in the coroutine frame, so the captured
  // reference stays valid across the wait.
  int carried = 0;
  co_await engine::WaitUntil([this, &carried, &leaving] {
    const int now = leaving();
    carried = std::max(carried, now);
    if (now == 0) return true;
    if (const engine::Transform* target = _exitTable ? _exitTable->WorkersTarget() : nullptr)
      MoveTo(target->Position());
    return false;
  });
  if (carried > 0) LogDelivery(carried, "the exit table");
}

}  // namespace game
