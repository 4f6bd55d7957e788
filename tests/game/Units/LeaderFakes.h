/*
 * Lets tests run a leader without real students. The take controller is plain state: a test sets
 * what the leader should see and reads back which leader claimed it. The student answers most
 * calls with nothing or a fixed value and logs the follow calls in order, so a test can compare
 * the whole sequence. Both are components, so they can be added to a scene object and found by
 * contact.
 */
#pragma once
// Stand-ins for the student side of the leader contract: a student that records follow calls and
// a take controller that holds what a leader reads and sets on contact.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "game/Units/ILeader.h"
#include "game/Units/Students/IStudent.h"

namespace leadertest {

class FakeTakeController : public engine::Component, public game::ITakeController {
 public:
  bool IsTakeEnabled() const override { return CanActivate; }
  game::ILeader* TakingLeader() const override { return Leader; }
  void SetTakingLeader(game::ILeader* leader) override {
    Leader = leader;
    // Counts every call, including one that clears the leader with null. Assigning Leader directly
    // sets up a state without counting.
    ++timerRestarts;
  }
  game::StudentActivityType TakeActivity() const override { return Activity; }
  game::FacultyType TakeFaculty() const override { return Faculty; }
  engine::Object& AsObject() override { return *this; }

  bool CanActivate = true;
  game::ILeader* Leader = nullptr;
  game::StudentActivityType Activity = game::StudentActivityType::Room;
  game::FacultyType Faculty = game::FacultyType::Blue;
  int timerRestarts = 0;
};

class FakeStudent : public engine::Component, public game::IStudent {
 public:
  void Follow(game::ILeader& leader) override { calls.push_back("Follow:" + Name(leader)); }
  void UnFollow(game::ILeader& leader) override { calls.push_back("UnFollow:" + Name(leader)); }
  // The arrival callback is dropped, so code that waits for it will not go on.
  void MoveTo(const glm::vec3&, std::function<void(game::IStudent&)>, bool, const glm::quat&, float) override {}
  void SetRoom(game::StudentRoom*) override {}
  game::StudentRoom* GetRoom() const override { return nullptr; }
  void CancelMove() override {}
  void ResetPath() override {}
  void UpdateActivity() override {}
  void StartActivity(game::BaseStudentActivity&) override {}
  void OnActivityEnds(game::StudentActivityType) override {}
  game::FacultyType Faculty() const override { return game::FacultyType::Blue; }
  // Fixed, and separate from the Activity a test sets on the take controller.
  game::StudentActivityType ActivityType() const override { return game::StudentActivityType::Room; }
  void SetAgentActive(bool) override {}
  void BeforeExit() override {}
  void AfterExit() override {}
  engine::Transform& transform() override { return GetTransform(); }
  // There is no object to return a reference to, so a test that gets here stops at once.
  // TakeController below does the same.
  game::StudentAnimations& Animations() override { std::abort(); }
  void AddOnTakenNextTime(std::function<void()>) override {}
  game::StudentTakeController& TakeController() override { std::abort(); }
  void TakeBroom(engine::Transform&) override {}
  void SetTopDownPointerActive(bool) override {}
  engine::Object& AsObject() override { return *this; }

  std::vector<std::string> calls;

 private:
  static std::string Name(game::ILeader& leader) {
    // The leader interface has no name, so it is reached through the component's game object. A
    // leader that is not a component logs an empty name.
    auto* c = dynamic_cast<engine::Component*>(&leader.AsObject());
    return c ? c->GetGameObject().GetName() : std::string();
  }
};

}  // namespace leadertest
