/*
 * Runs the contact between a leader's trigger volume and students. While a student's take
 * controller overlaps the volume, the trigger handler checks the wish, the faculty and the free
 * room, then marks the controller with this leader and lists it as a running take; leaving the
 * volume undoes both. Take and Drop move a student in and out of the followers, and the student's
 * own side is switched from here through Follow and UnFollow. Followers and running takes share
 * one capacity.
 */
#include "game/Units/Leader.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/Haptics.h"
#include "game/Units/Students/IStudent.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {
constexpr float kMaxPopDuration = 0.3f;  // seconds of the "full" indicator's show and hide

template <class T>
int CountLive(const std::vector<engine::Ref<T>>& refs) {
  // Dead references stay in a list until its next add or remove, so the size alone could count
  // destroyed students.
  return static_cast<int>(std::count_if(refs.begin(), refs.end(), [](const engine::Ref<T>& r) { return r.IsAlive(); }));
}

// Set semantics over an insertion-ordered list; a destroyed member is dropped on the way.
template <class T>
void AddUnique(std::vector<engine::Ref<T>>& refs, const engine::Ref<T>& ref) {
  std::erase_if(refs, [](const engine::Ref<T>& r) { return !r.IsAlive(); });
  if (std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
}
template <class T>
void RemoveRef(std::vector<engine::Ref<T>>& refs, const engine::Ref<T>& ref) {
  std::erase_if(refs, [&ref](const engine::Ref<T>& r) { return !r.IsAlive() || r == ref; });
}
}  // namespace

void Leader::Load(engine::FieldReader& r) {
  r.Field("_capacity", _capacity);
  r.Field("_isPlayer", _isPlayer);
  r.Field("_followPoint", _followPoint);
  r.Field("_allowedActivitiesToTake", _allowedActivitiesToTake, AllowedActivitiesLength());
  r.Field("_max", _max);
  r.Field("_speed", _speed);
  r.Field("CanInteract", CanInteract);
}

engine::Length Leader::AllowedActivitiesLength() const { return {}; }

// Does not check capacity itself: the limit is applied in CanPreTake, before a take starts. The
// follower is listed before OnUpdated so that listeners already read the new count.
void Leader::Take(IStudent& student) {
  AddUnique(Followers, RefTo(&student));
  student.Follow(*this);
  OnUpdated.Invoke();
  if (_max && GetFollowersAmount() >= _capacity) _max->Show(true, false, {}, kMaxPopDuration);
  if (_isPlayer) PlayHaptic();
}

void Leader::Drop(IStudent& student, IStudentSpot* /*spot*/) {
  RemoveRef(Followers, RefTo(&student));
  student.UnFollow(*this);
  OnUpdated.Invoke();
  if (_max && GetFollowersAmount() < _capacity) _max->Show(false, false, {}, kMaxPopDuration);
  if (_isPlayer) PlayHaptic();
}

void Leader::SetCapacity(int capacity) {
  _capacity = capacity;
  OnUpdated.Invoke();
  // Lowered below the follower count the indicator is left as it is: it shows again at the next take.
  if (_max && GetFollowersAmount() < _capacity) _max->Show(false, false, {}, kMaxPopDuration);
}

float Leader::SetSpeed(float speed) {
  _speed = speed;
  return _speed;
}

void Leader::AddPreTake(ITakeController& controller) { AddUnique(PreTaking, RefTo(&controller)); }

void Leader::RemovePreTake(ITakeController& controller) { RemoveRef(PreTaking, RefTo(&controller)); }

bool Leader::CanInteractWith(StudentActivityType type) const {
  return std::find(_allowedActivitiesToTake.begin(), _allowedActivitiesToTake.end(), type) !=
         _allowedActivitiesToTake.end();
}

bool Leader::CanPreTake(StudentActivityType type) const {
  // Running takes hold places too: with capacity 2, one follower and one running take give 1 + 1 <
  // 2, which is false, so no third student starts.
  return CanInteract && PreTakingAmount() + GetFollowersAmount() < _capacity && CanInteractWith(type);
}

bool Leader::CanPreTake(FacultyType /*faculty*/) const { return true; }

std::vector<IStudent*> Leader::Students() const {
  std::vector<IStudent*> out;
  // The list size is an upper bound, since destroyed followers are skipped. The pointers are plain
  // ones, good only while the students live.
  out.reserve(Followers.size());
  for (const auto& s : Followers)
    if (IStudent* student = s.Get()) out.push_back(student);
  return out;
}

void Leader::PopUpMax() {
  if (_max && GetFollowersAmount() >= _capacity) _max->PopUp();
}

int Leader::GetFollowersAmount() const { return CountLive(Followers); }

int Leader::PreTakingAmount() const { return CountLive(PreTaking); }

void Leader::OnTriggerStay(engine::Collider& other) {
  auto* controller = other.GetGameObject().GetComponent<ITakeController>();
  if (!controller) return;
  // A student already being taken (by this leader or another) is left to that leader.
  if (!controller->IsTakeEnabled() || controller->TakingLeader()) return;
  if (!CanPreTake(controller->TakeActivity())) {
    PopUpMax();  // visible only when full; a leader merely not allowed shows nothing
    return;
  }
  if (!CanPreTake(controller->TakeFaculty())) return;
  controller->SetTakingLeader(this);
  AddPreTake(*controller);
}

void Leader::OnTriggerExit(engine::Collider& other) {
  auto* controller = other.GetGameObject().GetComponent<ITakeController>();
  // Only the leader that holds the reservation may clear it; another leader's volume leaving the
  // student must not stop that take.
  if (!controller || controller->TakingLeader() != this) return;
  controller->SetTakingLeader(nullptr);
  RemovePreTake(*controller);
}

void Leader::PlayHaptic() const { engine::Haptics::Play(engine::HapticType::LightImpact); }

}  // namespace game
