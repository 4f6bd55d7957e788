#pragma once
// The take timer of a student: while a leader is assigned (pre-taking) and taking is allowed, a
// fill bar runs for `_activationTimer` seconds; then OnActivated(leader) is raised and the leader
// forgets the pre-take. Needs the FillBar and the Student of its object; leaders assign
// themselves through SetLeader.

#include <functional>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "game/Units/ILeader.h"
#include "game/Utils/GameTypes.h"

namespace game {

class FillBar;
class Student;

class StudentTakeController : public engine::Component, public ITakeController {
 public:
  // ITakeController: what a leader reads and sets on contact.
  bool IsTakeEnabled() const override { return CanActivate; }
  ILeader* TakingLeader() const override { return Leader(); }
  void SetTakingLeader(ILeader* leader) override { SetLeader(leader); }
  StudentActivityType TakeActivity() const override { return Activity(); }
  FacultyType TakeFaculty() const override { return Faculty(); }
  engine::Object& AsObject() override { return *this; }

  void Load(engine::FieldReader& r) override;

  /// Assigns (or clears, with null) the pre-taking leader and restarts the timer at 0.
  void SetLeader(ILeader* leader);
  /// While following the timer is idle and the bar shows full.
  void SetFollowing(bool f);
  /// True: shows the bar, empty, with the timer at 0. False: hides it.
  void ShowFillBar(bool f);
  /// Runs once when the next take completes (before OnActivated), then is cleared.
  void SetActionOnFollow(std::function<void()> action);

  /// The pre-taking leader, or null.
  ILeader* Leader() const { return _leader.Get(); }
  StudentActivityType Activity() const;
  FacultyType Faculty() const;
  bool IsFollowing() const { return _isFollowing; }
  float Elapsed() const { return _t; }

  /// Whether a leader may start taking the student. Default false.
  bool CanActivate = false;
  /// Raised with the leader when the take completes.
  engine::Event<ILeader&> OnActivated;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<FillBar> _fillBar;   ///< The take bar; its maximum is `_activationTimer`.
  float _activationTimer = 0.25f;  ///< Seconds a leader must stay assigned, default 0.25.
  engine::Ref<Student> _student;   ///< The student of this object.

  engine::Ref<ILeader> _leader;
  float _t = 0.0f;
  bool _isFollowing = false;
  std::function<void()> _onFollowAction;
};

}  // namespace game
