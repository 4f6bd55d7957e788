#pragma once
// Owns the level's students: spawns them (for the train and from the save), chooses each
// student's next wish by the visit rules, counts wishes, and removes students that have left.
// Assigns the selected faculties to the faculty rooms and, once a second, marks the first free
// room of each faculty for the quest guidance. Needs its settings, the Student template, the
// EnterTable and the rooms; register it with a StudentsManagerRefSetter for the UI.

#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Level/ITrainStudentsManager.h"
#include "game/Units/Students/Student.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class Template;
}

namespace game {

class BaseStudentActivity;
class EnterTable;
class Student;
class StudentRoom;
class StudentsManagerSettingsSO;

class StudentsManager : public engine::Component, public ITrainStudentsManager {
 public:
  void Load(engine::FieldReader& r) override;

  // ---- commands ----
  /// A copy of the template under this object at a world pose, named "Student" + index; null
  /// (logged) without a template.
  Student* SpawnStudent(const glm::vec3& position, const glm::quat& rotation) override;
  /// The admission of a new student (started by the train): the enter table's routine, then the
  /// student is released to the entry waiting area.
  engine::Routine WayRoutine(Student& student);
  /// The train's call: the walk of a student it dropped (a Student; anything else is ignored).
  engine::Routine WayRoutine(IStudent& student) override;
  /// The next wish after a study period (an activity or Exit) or after an activity (Room).
  bool SetNewActivity(Student& student);
  /// A leader took the student: it no longer waits after its activity; a leaving student frees
  /// its faculty seat at the enter table.
  void OnTaken(Student& student);
  /// The student has walked off: forgotten, popped down and destroyed.
  void OnExit(Student& student);
  /// Gives the selected faculties their rooms: positions 0, 1, 2 get rooms 0-2, 3-4, 5-6.
  void UpdateRoomsByFaculty();
  /// Tools: seats every student that waits for its faculty room after an activity.
  void ReleaseStudentsToRooms();

  // ---- queries ----
  /// The queue top-up the train should bring; zero or negative when the queue is long enough.
  int GetNeededSpawnAmount() const override;
  int GetStudentsWithActivity(StudentActivityType type);
  int GetStudentsWithPreviousActivity(StudentActivityType type) const;
  /// Live students in creation order.
  std::vector<Student*> GetStudents() const;
  /// The first of GetStudents() that `accept` takes, without making the list (workers ask every frame).
  template <class F>
  Student* FirstStudent(F&& accept) const {
    for (const auto& ref : _students)
      if (Student* s = ref.Get(); s && accept(*s)) return s;
    return nullptr;
  }
  const std::vector<engine::Ref<StudentRoom>>& GetStudentRooms() const { return _studentRooms; }
  StudentsManagerSettingsSO* GetSettings() const { return _settings; }
  EnterTable* GetEnterTable() const { return _enterTable.Get(); }
  const engine::Template* GetPrefab() const { return _prefab; }
  const std::vector<engine::Ref<BaseStudentActivity>>& GetActivities() const { return _activityRooms; }

  /// The faculty rooms in the enter table's order of preference (it reorders them in place).
  std::vector<engine::Ref<StudentRoom>> StudentRoomsCached;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine StartupRoutine();
  engine::Routine FreeRoomRoutine();
  void LoadStudents();
  StudentRoom* RoomForRestored(FacultyType faculty) const;
  StudentActivityType ChooseActivity(Student& student);
  void Recount();

  StudentsManagerSettingsSO* _settings = nullptr;                ///< Queue top-up and visit rules (required).
  const engine::Template* _prefab = nullptr;                     ///< The Student template (required).
  engine::Ref<EnterTable> _enterTable;                           ///< The enter table (required).
  std::vector<engine::Ref<StudentRoom>> _studentRooms;           ///< The seven faculty rooms, in their fixed order.
  std::vector<engine::Ref<BaseStudentActivity>> _activityRooms;  ///< The activity rooms.

  std::vector<engine::Ref<Student>> _students;
  std::vector<engine::Ref<BaseStudentActivity>> _activities;  // shuffled by every activity choice
  int _index = 0;
  std::map<StudentActivityType, int> _cachedStudentsActivities;
  std::map<StudentActivityType, std::vector<engine::Ref<Student>>> _studentsPreviousActivity;
  bool _warnedNoVisitInfo = false;
};

}  // namespace game
