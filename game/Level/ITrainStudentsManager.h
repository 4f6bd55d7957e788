#pragma once
// What the train asks of the students manager: how many students the enter queue lacks, a new
// student at the train's door, and that student's walk to the enter table. The students manager
// implements it; the train reads it through its `_studentsManager` field.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Routine.h"

namespace game {

class IStudent;

class ITrainStudentsManager {
 public:
  virtual ~ITrainStudentsManager() = default;
  /// The enter queue's minimum minus the students in it; zero or negative when it is full enough.
  virtual int GetNeededSpawnAmount() const = 0;
  /// A new student placed at `position` and `rotation` (world), its agent still off; none on failure.
  virtual IStudent* SpawnStudent(const glm::vec3& position, const glm::quat& rotation) = 0;
  /// The walk of a new student through the enter table; the train runs it as its own routine.
  virtual engine::Routine WayRoutine(IStudent& student) = 0;
};

}  // namespace game
