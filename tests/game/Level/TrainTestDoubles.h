#pragma once
// Stand-ins for the student and the students manager in the train and queue tests: a student
// that walks straight to where it is sent and records what it was asked, and a manager that
// spawns such students and sends each one to the enter queue (directly, or through a table that
// lets the head of the line through).

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Component.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "game/Level/ITrainStudentsManager.h"
#include "game/Level/QueuePoints.h"
#include "game/Units/Students/IStudent.h"

namespace traintest {

class FakeStudent : public engine::Component, public game::IStudent {
 public:
  float Speed = 4.0f;                   // metres per second, straight line
  std::vector<glm::vec3> Destinations;  // every MoveTo, in order
  std::vector<double> MoveTimes;        // game time of each MoveTo
  int Cancels = 0;
  bool AgentActive = false;
  bool Walking() const { return _move.IsRunning(); }

  void MoveTo(const glm::vec3& position, std::function<void(game::IStudent&)> onComplete, bool, const glm::quat&,
              float delay) override {
    CancelMove();
    Destinations.push_back(position);
    MoveTimes.push_back(engine::Time::GameTime());
    _move = StartCoroutine(MoveRoutine(position, std::move(onComplete), delay));
  }
  void CancelMove() override {
    if (_move.IsRunning()) ++Cancels;
    StopCoroutine(_move);
    _move = {};
  }
  void SetAgentActive(bool f) override { AgentActive = f; }
  engine::Transform& transform() override { return GetTransform(); }
  engine::Object& AsObject() override { return *this; }

  void Follow(game::ILeader&) override {}
  void UnFollow(game::ILeader&) override {}
  void SetRoom(game::StudentRoom*) override {}
  game::StudentRoom* GetRoom() const override { return nullptr; }
  void ResetPath() override {}
  void UpdateActivity() override {}
  void StartActivity(game::BaseStudentActivity&) override {}
  void OnActivityEnds(game::StudentActivityType) override {}
  game::FacultyType Faculty() const override { return game::FacultyType::Blue; }
  game::StudentActivityType ActivityType() const override { return game::StudentActivityType::Fight; }
  void BeforeExit() override {}
  void AfterExit() override {}
  game::StudentAnimations& Animations() override { std::abort(); }
  void AddOnTakenNextTime(std::function<void()>) override {}
  game::StudentTakeController& TakeController() override { std::abort(); }
  void TakeBroom(engine::Transform&) override {}
  void SetTopDownPointerActive(bool) override {}

 private:
  engine::Routine MoveRoutine(glm::vec3 target, std::function<void(game::IStudent&)> onComplete, float delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    for (;;) {
      glm::vec3 p = GetTransform().Position();
      glm::vec2 flat(target.x - p.x, target.z - p.z);
      if (glm::length(flat) <= 0.25f) break;
      co_await engine::NextFrame();
      p = GetTransform().Position();
      const glm::vec3 to = target - p;
      const float step = Speed * engine::Time::DeltaTime();
      GetTransform().SetPosition(glm::length(to) <= step ? target : p + glm::normalize(to) * step);
    }
    _move = {};
    if (onComplete) onComplete(*this);
  }
  engine::RoutineHandle _move;
};

/// A table reduced to its line: each student queues (waiting while the line is full), and the
/// head is let through `_dequeueDelay` seconds after it arrives and walks to `_leavePoint`.
class PassThroughTable : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override {
    r.Field("_queuePoints", _queuePoints);
    r.Field("_dequeueDelay", _dequeueDelay);
    r.Field("_leavePoint", _leavePoint);
  }
  int GetQueueAmount() const { return _queuePoints ? _queuePoints->GetQueueAmount() : 0; }
  engine::Routine Interact(game::IStudent& student) {
    const engine::Ref<game::IStudent> self = game::RefTo(&student);
    while (!_queuePoints->Enqueue(student)) {
      co_await engine::WaitUntil([this, &self] { return !self || _queuePoints->HasFreePoints(); });
      if (!self) co_return;
    }
    co_await engine::WaitUntil([this, &self] { return !self || _queuePoints->IsStarted(*self); });
    co_await engine::WaitSeconds(_dequeueDelay);
    if (!self) co_return;
    _queuePoints->Dequeue(student);
    if (_leavePoint) student.MoveTo(_leavePoint->Position(), {}, false, glm::quat(1, 0, 0, 0), 0.0f);
  }

 protected:
 private:
  engine::Ref<game::QueuePoints> _queuePoints;
  float _dequeueDelay = 0.35f;
  engine::Ref<engine::Transform> _leavePoint;
};

/// Topped up to `_min` students in `_queue`; with `_table` set, each new student's walk is the
/// table's Interact, otherwise it just joins `_queue`.
class FakeStudentsManager : public engine::Component, public game::ITrainStudentsManager {
 public:
  void Load(engine::FieldReader& r) override {
    r.Field("_min", _min);
    r.Field("_queue", _queue);
    r.Field("_table", _table);
  }
  int GetNeededSpawnAmount() const override {
    return _min - (_table ? _table->GetQueueAmount() : _queue ? _queue->GetQueueAmount() : 0);
  }
  game::IStudent* SpawnStudent(const glm::vec3& position, const glm::quat& rotation) override {
    engine::GameObject& go =
        engine::Engine::Current().CreateGameObject("Student" + std::to_string(Spawned.size()), &GetTransform());
    go.GetTransform().SetPositionAndRotation(position, rotation);
    FakeStudent& s = go.AddComponent<FakeStudent>();
    Spawned.push_back(&s);
    SpawnTimes.push_back(engine::Time::GameTime());
    return &s;
  }
  engine::Routine WayRoutine(game::IStudent& student) override {
    WalksStarted.push_back(static_cast<FakeStudent*>(&student));
    if (_table) {
      co_await _table->Interact(student);
      WalksEnded.push_back(static_cast<FakeStudent*>(&student));
    } else if (_queue) {
      _queue->Enqueue(student);
    }
  }

  std::vector<FakeStudent*> Spawned;
  std::vector<double> SpawnTimes;
  std::vector<FakeStudent*> WalksStarted;
  std::vector<FakeStudent*> WalksEnded;

 private:
  int _min = 4;
  engine::Ref<game::QueuePoints> _queue;
  engine::Ref<PassThroughTable> _table;
};

}  // namespace traintest
