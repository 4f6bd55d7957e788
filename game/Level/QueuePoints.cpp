/*
 * Keeps students in line order and walks each one to the spot with the same index. Enqueue and
 * Dequeue change the list and restart a routine that sorts the line again and sends the waiting
 * students forward one after another. Each walk ends in OnMoveComplete, which hands the front
 * student to the owner through OnStartProcess. A started student stays in both lists, and so holds
 * its spot, until Dequeue.
 */
#include "game/Level/QueuePoints.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "game/Level/PathPoints.h"
#include "game/Units/Students/IStudent.h"

namespace game {

namespace {
const std::string& NameOf(IStudent& s) { return s.transform().GetGameObject().GetName(); }

bool Contains(const std::vector<engine::Ref<IStudent>>& list, const IStudent& s) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<IStudent>& r) { return r.Get() == &s; });
}
void Remove(std::vector<engine::Ref<IStudent>>& list, const IStudent& s) {
  std::erase_if(list, [&](const engine::Ref<IStudent>& r) { return r.Get() == &s; });
}
}  // namespace

void QueuePoints::Load(engine::FieldReader& r) { r.Field("_pathPoints", _pathPoints); }

void QueuePoints::Awake() {
  if (!_pathPoints)
    engine::Log::Error(GetGameObject().GetName() + ": QueuePoints has no _pathPoints; nobody can queue here");
}

int QueuePoints::SpotCount() const { return _pathPoints ? static_cast<int>(_pathPoints->GetPoints().size()) : 0; }

// Destroyed students may linger in the list until the next Enqueue or Dequeue, so only live
// references are counted.
int QueuePoints::GetQueueAmount() const {
  return static_cast<int>(
      std::count_if(_customers.begin(), _customers.end(), [](const engine::Ref<IStudent>& r) { return r.IsAlive(); }));
}

bool QueuePoints::HasFreePoints() const { return GetQueueAmount() < SpotCount(); }

std::vector<IStudent*> QueuePoints::GetCustomers() const {
  std::vector<IStudent*> out;
  for (const engine::Ref<IStudent>& r : _customers)
    if (r) out.push_back(r.Get());
  return out;
}

bool QueuePoints::IsStarted(const IStudent& student) const { return Contains(_startedCustomers, student); }

engine::Transform* QueuePoints::GetLastPoint() const {
  return SpotCount() > 0 ? _pathPoints->GetPoints().back().Get() : nullptr;
}

void QueuePoints::ForgetDestroyed() {
  std::erase_if(_customers, [](const engine::Ref<IStudent>& r) { return !r.IsAlive(); });
  std::erase_if(_startedCustomers, [](const engine::Ref<IStudent>& r) { return !r.IsAlive(); });
}

bool QueuePoints::Enqueue(IStudent& student) {
  // Dead references must go before the sort below, which dereferences every entry.
  ForgetDestroyed();
  // Queued twice would hold two spots for one student; it is already where it belongs.
  if (Contains(_customers, student)) return true;
  // This also keeps the spot index in range: with 3 spots and 2 students, the newcomer's index is
  // at most 2. Without a path there are 0 spots, so everyone is refused here.
  if (!HasFreePoints()) return false;
  _customers.push_back(RefTo(&student));
  SortByDistanceToHead();
  const auto it = std::find_if(_customers.begin(), _customers.end(),
                               [&](const engine::Ref<IStudent>& r) { return r.Get() == &student; });
  // The routine started next sends the line anyway, but a hidden queue starts none, and then this
  // call alone sends the newcomer on its way.
  SendToSpot(student, static_cast<int>(it - _customers.begin()));
  RestartUpdateQueue();
  return true;
}

void QueuePoints::Dequeue(IStudent& student) {
  Remove(_customers, student);
  Remove(_startedCustomers, student);
  ForgetDestroyed();
  RestartUpdateQueue();
}

void QueuePoints::OnMoveComplete(IStudent& student) {
  // Arrivals at other spots end here, as does a repeated arrival of a student that has already
  // started.
  if (_customers.empty() || _customers.front().Get() != &student || IsStarted(student)) return;
  OnStartProcess.Invoke(student);
  // An owner that dequeued it from inside the event has already let it go.
  if (Contains(_customers, student)) _startedCustomers.push_back(RefTo(&student));
}

void QueuePoints::DebugInfo() const {
  for (const engine::Ref<IStudent>& r : _customers)
    if (r) engine::Log::Info(NameOf(*r));
  for (const engine::Ref<IStudent>& r : _startedCustomers)
    if (r) engine::Log::Info("Started " + NameOf(*r));
}

void QueuePoints::SortByDistanceToHead() {
  // Without a head position the line keeps its present order.
  if (SpotCount() == 0 || !_pathPoints->GetPoints().front()) return;
  const glm::vec3 head = _pathPoints->GetPoints().front()->Position();
  std::stable_sort(
      _customers.begin(), _customers.end(), [&](const engine::Ref<IStudent>& a, const engine::Ref<IStudent>& b) {
        // Current positions decide, not the time of joining: a newcomer 2 units from the head goes
        // before a student still 5 units away. Equal distances keep their order.
        return glm::distance(a->transform().Position(), head) < glm::distance(b->transform().Position(), head);
      });
}

void QueuePoints::SendToSpot(IStudent& student, int spot) {
  const engine::Ref<engine::Transform>& point = _pathPoints->GetPoints()[static_cast<std::size_t>(spot)];
  if (!point) {
    engine::Log::Error(GetGameObject().GetName() + ": queue spot " + std::to_string(spot) + " is missing");
    return;
  }
  // The walk may finish after this queue is gone, so the callback holds a reference it can test
  // instead of a bare pointer.
  engine::Ref<QueuePoints> self(this);
  student.MoveTo(
      point->Position(),
      [self](IStudent& s) {
        if (self) self->OnMoveComplete(s);
      },
      false, glm::quat(1, 0, 0, 0), 0.0f);
}

void QueuePoints::RestartUpdateQueue() {
  // The previous ripple has to stop first, or it would go on sending students to spots from the
  // old order.
  StopCoroutine(_updateQueueRoutine);
  _updateQueueRoutine = {};
  // A queue whose object is hidden (a locked room) keeps its line without the ripple.
  if (!GetGameObject().ActiveInHierarchy()) return;
  _updateQueueRoutine = StartCoroutine(UpdateQueueRoutine());
}

engine::Routine QueuePoints::UpdateQueueRoutine() {
  float delay = engine::Random::Of(*this).Range(0.2f, 0.35f);
  SortByDistanceToHead();
  // Waiting students drop their current walk before new spots are handed out; started ones are
  // left where they are.
  for (const engine::Ref<IStudent>& r : _customers)
    if (r && !IsStarted(*r)) r->CancelMove();

  // Every Enqueue and Dequeue restarts this routine, so the line cannot change under the walk;
  // only a student destroyed meanwhile can drop out of it.
  const std::vector<engine::Ref<IStudent>> line = _customers;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!line[i] || IsStarted(*line[i])) continue;
    // The waits shrink down the line. From a delay of 0.30, the head leaves at once, the next
    // student waits 0.25, then 0.20, and so on down to 0.05. A started head is skipped before the
    // reduction, so the second student then waits the full 0.30.
    if (i > 0) co_await engine::WaitSeconds(delay);
    delay = std::max(0.05f, delay - 0.05f);
    // Tested again because the student may have been destroyed during the wait. Its spot then
    // stays open until the next restart, since the others keep their index.
    if (line[i]) SendToSpot(*line[i], static_cast<int>(i));
  }
}

}  // namespace game
