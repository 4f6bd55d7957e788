#include "game/Units/Workers/ExitWorker.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Level/ExitTable.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentsManager.h"

namespace game {

void ExitWorker::Load(engine::FieldReader& r) {
  BaseWorker::Load(r);
  r.Field("_studentsManager", _studentsManager);
  r.Field("_exitTable", _exitTable);
}

void ExitWorker::Awake() {
  BaseWorker::Awake();
  if (!_studentsManager) engine::Log::Error(Name() + ": ExitWorker has no _studentsManager; it finds nobody to fetch");
  if (!_exitTable) engine::Log::Error(Name() + ": ExitWorker has no _exitTable; it cannot deliver");
  if (!CanInteractWith(StudentActivityType::Exit))
    engine::Log::Error(Name() + ": ExitWorker's _allowedActivitiesToTake lacks Exit; it takes nobody");
}

IStudent* ExitWorker::GetWantsExitStudent() const { return BaseWorker::GetWantsExitStudent(_studentsManager.Get()); }

engine::Routine ExitWorker::MainRoutine() {
  while (true) {
    // The capacity is read again before each fetch step: an upgrade applies within the pass.
    for (int done = 0; done < GetCapacity(); ++done) co_await FetchStep();
    co_await DeliveryStep();
    co_await IdleStep([this] { return GetWantsExitStudent() || GetFollowersAmount() > 0; });
  }
}

// Walks to the first leaving student until it follows, another takes its place or no more fit.
engine::Routine ExitWorker::FetchStep() {
  co_await engine::WaitUntil([this] {
    IStudent* s = GetWantsExitStudent();
    if (!s || !CanPreTake(StudentActivityType::Exit) || IsFollower(*s)) return true;
    MoveTo(s->transform().Position());
    return false;
  });
}

// To the table's plate until it has taken every follower.
engine::Routine ExitWorker::DeliveryStep() {
  int carried = 0;
  co_await engine::WaitUntil([this, &carried] {
    carried = std::max(carried, GetFollowersAmount());
    if (GetFollowersAmount() == 0) return true;
    if (const engine::Transform* target = _exitTable ? _exitTable->WorkersTarget() : nullptr)
      MoveTo(target->Position());
    return false;
  });
  if (carried > 0) LogDelivery(carried, "the exit table");
}

}  // namespace game
