#pragma once
// A faculty room: seats students of its one faculty while they study. Declared here with the
// operations the students manager calls; the room itself (colours, study routine, tutorial
// steps) fills it in. Uninitialised (admitting nobody) until a faculty is assigned.

#include "game/Level/Activities/BaseStudentActivity.h"

namespace game {

class StudentRoom : public BaseStudentActivity {
 public:
  /// Assigns the faculty (colours the room); a faculty without a look leaves it uninitialised.
  virtual void SetFaculty(FacultyType faculty) = 0;
  /// Points the room's free-seat quest targets at this room.
  virtual void SetRoomAsFree() = 0;
  /// A faculty was assigned (the room admits students).
  virtual bool HasInit() const = 0;
  /// The assigned faculty (meaningful once HasInit).
  virtual FacultyType Faculty() const = 0;
};

}  // namespace game
