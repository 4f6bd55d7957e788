/*
 * Makes the student types known to the content registry under their names. Scene components and
 * shared settings assets go through separate calls, so a new type must be added with the one that
 * fits its base class.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/Units/Students/ActivitySettingsSO.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"

namespace game {

void RegisterStudentsTypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<Student>("Student");
  registry.RegisterComponent<StudentTakeController>("StudentTakeController");
  registry.RegisterComponent<StudentAnimations>("StudentAnimations");
  registry.RegisterComponent<StudentsManager>("StudentsManager");
  registry.RegisterAsset<StudentsManagerSettingsSO>("StudentsManagerSettingsSO");
  registry.RegisterAsset<ActivitySettingsSO>("ActivitySettingsSO");
}

}  // namespace game
