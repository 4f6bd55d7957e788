/*
 * Passes students through a queue with two coroutines that meet in `_passed`. Interact lines the
 * student up and sleeps; once the queue reports a student to process, LetThroughRoutine waits out
 * the delay, dequeues it and lists it in `_passed`, which lets Interact finish and remove the
 * entry. Students are held as Refs across the waits and tested afterwards, since one may be
 * destroyed meanwhile.
 */
#include "game/Level/PlaceholderEnterTable.h"

#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentsManager.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "game/Level/QueuePoints.h"
#include "game/Units/Students/IStudent.h"

namespace game {

void PlaceholderEnterTable::Load(engine::FieldReader& r) {
  r.Field("_queuePoints", _queuePoints);
  r.Field("_dequeueDelay", _dequeueDelay);
  r.Field("_leavePoint", _leavePoint);
}

void PlaceholderEnterTable::Awake() {
  if (_queuePoints)
    _startProcessConnection = _queuePoints->OnStartProcess.Subscribe(this, &PlaceholderEnterTable::OnStartProcess);
  else
    engine::Log::Error(GetGameObject().GetName() + ": PlaceholderEnterTable has no _queuePoints");
}

int PlaceholderEnterTable::GetQueueAmount() const { return _queuePoints ? _queuePoints->GetQueueAmount() : 0; }

void PlaceholderEnterTable::Init(StudentsManager& manager) { _manager = engine::Ref<StudentsManager>(&manager); }

void PlaceholderEnterTable::AddRent(FacultyType) {}
void PlaceholderEnterTable::OnFinishedStudy(IStudent&) {}

// The cast selects the IStudent overload; without it this method would call itself.
engine::Routine PlaceholderEnterTable::Interact(Student& student) { return Interact(static_cast<IStudent&>(student)); }

engine::Routine PlaceholderEnterTable::Interact(IStudent& student) {
  if (!_queuePoints) co_return;
  const engine::Ref<IStudent> self = RefTo(&student);
  const std::string name = student.transform().GetGameObject().GetName();
  bool waiting = false;
  while (!_queuePoints->Enqueue(student)) {
    // A full line: wait by its tail and join when a spot frees.
    if (!waiting) {
      // Set on the first refusal, so later rounds neither log again nor repeat the walk to the
      // tail.
      waiting = true;
      engine::Log::Info(name + " waits beside the full enter table queue");
      if (const engine::Transform* tail = _queuePoints->GetLastPoint())
        student.MoveTo(tail->Position(), {}, false, glm::quat(1, 0, 0, 0), 0.0f);
    }
    // Also wakes when the student or the queue is gone. A free spot may be taken by another
    // waiting student first, so the loop tries Enqueue again instead of counting on it.
    co_await engine::WaitUntil([this, &self] { return !self || !_queuePoints || _queuePoints->HasFreePoints(); });
    if (!self || !_queuePoints) co_return;
  }
  engine::Log::Info(name + " queued at the enter table (" + std::to_string(_queuePoints->GetQueueAmount()) +
                    " in line)");
  co_await engine::WaitUntil([this, &self] {
    return !self || std::find(_passed.begin(), _passed.end(), self) != _passed.end();
  });
  std::erase(_passed, self);
}

void PlaceholderEnterTable::OnStartProcess(IStudent& student) {
  StartCoroutine(LetThroughRoutine(RefTo(&student)));
}

engine::Routine PlaceholderEnterTable::LetThroughRoutine(engine::Ref<IStudent> student) {
  co_await engine::WaitRealSeconds(_dequeueDelay);
  if (!student) co_return;
  // Leaves the line before being listed in `_passed`, so Interact cannot end while the student
  // still holds its spot.
  if (_queuePoints) _queuePoints->Dequeue(*student);
  ++_passedCount;
  _passed.push_back(student);
  // With no rooms to go to yet, a student let through walks off and leaves the school (unless a
  // leader takes it on the way), so the campus does not fill up with them.
  if (_leavePoint)
    student->MoveTo(_leavePoint->Position(), [manager = _manager](IStudent& s) {
      // The callback holds the manager's Ref rather than this table, as the walk may outlast both.
      // OnExit takes a Student, so another kind of IStudent just stops at the leave point.
      if (auto* m = manager.Get())
        if (auto* real = dynamic_cast<Student*>(&s)) m->OnExit(*real);
    }, false, glm::quat(1, 0, 0, 0), 0.0f);
}

}  // namespace game
