#pragma once
// The flying room: a queue room whose seated students ride a broom along a closed spline path.
// A student mounts the path's broom at its seat, jumps onto the path's start and flies it (looping)
// for a random ActivityDuration, then the broom flies back to its resting place and the student
// jumps into the room's waiting area. The path follows the student's place among the seated
// students, not its spot. No sound loop.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Object.h"
#include "engine/Tween/Sequence.h"
#include "game/Level/Activities/BaseStudentActivity.h"

namespace engine {
class ParticleSystem;
class Spline;
}  // namespace engine

namespace game {

/// One broom ride: its path, its broom and how it flies.
struct Path {
  engine::Ref<engine::Spline> Spline;           ///< The closed path (required).
  engine::Ref<engine::Transform> Broom;         ///< The broom, attached to its rider while flying.
  engine::Ref<engine::ParticleSystem> BroomFx;  ///< Its object is switched on while flying.
  engine::Ref<engine::Transform> BroomSeatTr;   ///< Where the rider mounts the broom.
  float Speed = 2.0f;                           ///< Units per second along the path. Default 2.
  float RotSpeed = 720.0f;                      ///< Most degrees per second the rider turns. Default 720.
  float JumpDuration = 0.5f;  ///< Seconds of the jump into the waiting area (halves: mounting). Default 0.5.

  // Run time: the broom's resting pose (recorded on the first frame), its parent there, and the
  // running return of the broom to it.
  glm::vec3 InitialBroomPos{0.0f};
  glm::quat InitialBroomRot{1, 0, 0, 0};
  engine::Ref<engine::Transform> InitialBroomParent;
  engine::Sequence BroomSeq;

  void Load(engine::FieldReader& r);
};

class FlyingRoom : public BaseStudentActivity {
 public:
  FlyingRoom() { _activityType = StudentActivityType::Flying; }
  void Load(engine::FieldReader& r) override;

  const std::vector<Path>& Paths() const { return _paths; }

 protected:
  void Start() override;
  /// Replaces the base activity: the ride, the landing, the end of the activity, the next wish.
  engine::Routine Activity(engine::Ref<IStudent> student) override;

 private:
  engine::Routine Ride(engine::Ref<IStudent>& student, Path& path);
  void Dismount(engine::Ref<IStudent>& student, Path& path);

  std::vector<Path> _paths;  ///< The rides, by the rider's place among the seated students.
};

}  // namespace game
