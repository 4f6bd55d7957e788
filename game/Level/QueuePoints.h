#pragma once
// A line of students on the numbered spots of a PathPoints path (spot 0 is the head). Needs the
// PathPoints of its spots; moves the students it holds through IStudent::MoveTo and raises
// OnStartProcess when the student first in line reaches spot 0. Its owner (a table, a room)
// enqueues, listens and dequeues.

#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"

namespace engine {
class Transform;
}

namespace game {

class IStudent;
class PathPoints;

class QueuePoints : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Fewer students than spots.
  bool HasFreePoints() const;
  /// Spots no student holds.
  int FreePoints() const { return SpotCount() - GetQueueAmount(); }
  /// False (and nothing happens) when every spot is taken. Otherwise the student joins the line,
  /// sorted by distance to spot 0, walks to its spot and the line lines up again.
  bool Enqueue(IStudent& student);
  /// Takes the student out of the line (waiting or started) and lines the rest up again.
  void Dequeue(IStudent& student);
  /// Completion of every queue move: the student first in line that reached spot 0 starts.
  void OnMoveComplete(IStudent& student);
  /// Logs the line, then "Started " + name for each started student.
  void DebugInfo() const;

  /// Students in the line, started ones included.
  int GetQueueAmount() const;
  /// The students in line order (head first); started ones included.
  std::vector<IStudent*> GetCustomers() const;
  bool IsStarted(const IStudent& student) const;
  /// The tail spot of the line (none without spots).
  engine::Transform* GetLastPoint() const;
  /// The path whose points are the spots (none when unset).
  PathPoints* GetPathPoints() const { return _pathPoints.Get(); }

  /// The student at the head arrived at spot 0; it stays there until its owner dequeues it.
  engine::Event<IStudent&> OnStartProcess;

 protected:
  void Awake() override;

 private:
  engine::Routine UpdateQueueRoutine();
  void RestartUpdateQueue();
  void SortByDistanceToHead();
  /// Students destroyed while in line leave it (their spot frees).
  void ForgetDestroyed();
  int SpotCount() const;
  void SendToSpot(IStudent& student, int spot);

  engine::Ref<PathPoints> _pathPoints;  ///< The spots; spot 0 is the head of the line.

  std::vector<engine::Ref<IStudent>> _customers;         // kept sorted by distance to spot 0
  std::vector<engine::Ref<IStudent>> _startedCustomers;  // reached spot 0, handed to the owner
  engine::RoutineHandle _updateQueueRoutine;
};

}  // namespace game
