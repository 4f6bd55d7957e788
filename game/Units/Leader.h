#pragma once
// Anything students follow (the player, every worker): holds the followers and the students whose
// take timer runs for it, and starts takes when a student brushes its trigger volume (a trigger
// collider on this object or a child of its Rigidbody). Raises OnUpdated on every change of
// followers or capacity; pops `_max` (a PopTransform) when full.

#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "game/Units/ILeader.h"

namespace engine {
struct Length;
}

namespace game {

class PopTransform;

class Leader : public engine::Component, public ILeader {
 public:
  void Load(engine::FieldReader& r) override;

  // ILeader, in slot order.
  void Take(IStudent& student) override;
  /// `spot` is not used: stations pass it so the contract knows where the student went.
  void Drop(IStudent& student, IStudentSpot* spot) override;
  bool IsPlayer() const override { return _isPlayer; }
  void AddPreTake(ITakeController& controller) override;
  void RemovePreTake(ITakeController& controller) override;
  /// Interacting, followers plus running takes below capacity, and the wish allowed.
  bool CanPreTake(StudentActivityType type) const override;
  bool CanInteractWith(StudentActivityType type) const override;
  std::vector<IStudent*> Students() const override;
  engine::Transform* FollowPoint() const override { return _followPoint.Get(); }
  void PopUpMax() override;
  float GetSpeed() const override { return _speed; }
  /// Always true here; a worker bound to one faculty narrows it.
  bool CanPreTake(FacultyType faculty) const override;
  engine::Object& AsObject() override { return *this; }

  void SetCapacity(int capacity);
  /// Stores the follow speed handed to close followers and returns it.
  float SetSpeed(float speed);

  int GetCapacity() const { return _capacity; }
  int GetFollowersAmount() const;
  /// Live students whose take timer runs for this leader.
  int PreTakingAmount() const;

  /// When false the leader starts no new takes (workers switch it).
  bool CanInteract = true;
  /// The current followers, in the order they were taken.
  std::vector<engine::Ref<IStudent>> Followers;
  /// Students whose take timer runs for this leader, in the order their timers started.
  std::vector<engine::Ref<ITakeController>> PreTaking;
  /// After every Take, Drop and SetCapacity, also when nothing visible changed.
  engine::Event<> OnUpdated;

 protected:
  /// Workers size themselves without raising OnUpdated.
  void WriteCapacity(int capacity) { _capacity = capacity; }
  /// Workers that switch what they take rewrite entries of the list.
  std::vector<StudentActivityType>& AllowedActivities() { return _allowedActivitiesToTake; }
  /// How many entries content must give `_allowedActivitiesToTake`: any, unless a worker's jobs
  /// rewrite entries of it.
  virtual engine::Length AllowedActivitiesLength() const;

  // The first step of a contact counts like every later one.
  void OnTriggerEnter(engine::Collider& other) override { OnTriggerStay(other); }
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void PlayHaptic() const;

  int _capacity = 2;       ///< Most students held, followers and running takes together. Default 2.
  bool _isPlayer = false;  ///< True only on the player's leader.
  engine::Ref<engine::Transform> _followPoint;                ///< The point behind the leader that followers steer to.
  std::vector<StudentActivityType> _allowedActivitiesToTake;  ///< Wishes whose students this leader may take.
  engine::Ref<PopTransform> _max;                             ///< The "full" indicator above the leader; may be absent.
  float _speed = 3.0f;  ///< Speed handed to close followers, units per second. Default 3.
};

}  // namespace game
