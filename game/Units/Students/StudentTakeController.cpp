#include "game/Units/Students/StudentTakeController.h"

#include <utility>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Time.h"
#include "game/UI/FillBar.h"
#include "game/Units/Students/Student.h"

namespace game {

void StudentTakeController::Load(engine::FieldReader& r) {
  r.Field("_fillBar", _fillBar);
  r.Field("_activationTimer", _activationTimer);
  r.Field("_student", _student);
}

void StudentTakeController::Awake() {
  if (!_student) _student = engine::Ref<Student>(GetComponent<Student>());
  if (_fillBar) _fillBar->Init(_activationTimer, false);
}

void StudentTakeController::SetLeader(ILeader* leader) {
  _leader = RefTo(leader);
  _t = 0.0f;
  if (_fillBar) _fillBar->SetCurrent(0.0f);
}

void StudentTakeController::SetFollowing(bool f) {
  _isFollowing = f;
  // The bar's maximum is the timer, so the timer's length is what shows a full bar.
  if (_fillBar) _fillBar->SetCurrent(_activationTimer);
}

void StudentTakeController::ShowFillBar(bool f) {
  if (!_fillBar) return;
  if (!f) {
    _fillBar->Hide();
    return;
  }
  _fillBar->Show();
  _t = 0.0f;
  _fillBar->SetCurrent(0.0f);
}

void StudentTakeController::SetActionOnFollow(std::function<void()> action) { _onFollowAction = std::move(action); }

StudentActivityType StudentTakeController::Activity() const {
  return _student ? _student->ActivityType() : StudentActivityType::Room;
}

FacultyType StudentTakeController::Faculty() const { return _student ? _student->Faculty() : FacultyType::Blue; }

void StudentTakeController::Update() {
  ILeader* leader = _leader.Get();
  if (_isFollowing || !CanActivate || !leader) return;

  _t += engine::Time::DeltaTime();
  if (_fillBar) _fillBar->SetCurrent(_t);
  if (_t < _activationTimer) return;

  if (_fillBar) _fillBar->SetCurrent(_activationTimer);
  if (_onFollowAction) {
    auto action = std::exchange(_onFollowAction, {});
    action();
  }
  engine::Ref<ILeader> keep = _leader;
  OnActivated.Invoke(*leader);
  // The take may have destroyed the leader (a worker leaving); only a live one is told.
  if (ILeader* l = keep.Get()) l->RemovePreTake(*this);
  _leader.Reset();
  _t = 0.0f;
  // Follow() set it back to true; it stays false while the student is led.
  CanActivate = false;
}

}  // namespace game
