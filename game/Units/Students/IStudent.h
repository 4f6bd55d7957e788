#pragma once
// The student's side of the leader contract; Student implements it.

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Object.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class Transform;
}

namespace game {

class ILeader;
class StudentRoom;
class BaseStudentActivity;
class StudentAnimations;
class StudentTakeController;

class IStudent {
 public:
  virtual ~IStudent() = default;
  virtual void Follow(ILeader& leader) = 0;
  virtual void UnFollow(ILeader& leader) = 0;
  /// Walks to `position`; `onComplete` gets this student on arrival; with `lookAt` it turns to
  /// `rot` there; `delay` seconds of game time before it sets off.
  virtual void MoveTo(const glm::vec3& position, std::function<void(IStudent&)> onComplete, bool lookAt,
                      const glm::quat& rot, float delay) = 0;
  virtual void SetRoom(StudentRoom* room) = 0;
  virtual StudentRoom* GetRoom() const = 0;
  virtual void CancelMove() = 0;
  virtual void ResetPath() = 0;
  virtual void UpdateActivity() = 0;
  virtual void StartActivity(BaseStudentActivity& activity) = 0;
  virtual void OnActivityEnds(StudentActivityType type) = 0;
  virtual FacultyType Faculty() const = 0;
  /// The current wish.
  virtual StudentActivityType ActivityType() const = 0;
  virtual void SetAgentActive(bool f) = 0;
  virtual void BeforeExit() = 0;
  virtual void AfterExit() = 0;
  /// A leaving student was taken from its seat and paid its room's tip: its save record says it
  /// is leaving (a restart neither seats it to study again nor pays the tip again). Once only.
  virtual void RecordLeaving() {}
  /// The exit reward is paid: the save record goes in the same frame (BeforeExit then finds it
  /// gone).
  virtual void RemoveSaveRecord() {}
  virtual engine::Transform& transform() = 0;
  virtual StudentAnimations& Animations() = 0;
  virtual void AddOnTakenNextTime(std::function<void()> action) = 0;
  virtual StudentTakeController& TakeController() = 0;
  virtual void TakeBroom(engine::Transform& broom) = 0;
  virtual void SetTopDownPointerActive(bool f) = 0;

  /// The scene object that implements this contract (gives references their lifetime).
  virtual engine::Object& AsObject() = 0;
};

/// A weak reference to a student: empty once its object is destroyed.
inline engine::Ref<IStudent> RefTo(IStudent* s) {
  return s ? engine::Ref<IStudent>(&s->AsObject(), s) : engine::Ref<IStudent>();
}

}  // namespace game
