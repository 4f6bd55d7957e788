/*
 * Keeps the list of live students and leads each one through study, activities and exit. Startup
 * waits a frame, gives the rooms their faculties, initialises the activity rooms, restores the
 * saved students and then starts the loop that marks free rooms. Afterwards SetNewActivity picks
 * each next wish, OnTaken clears the waiting entry that an earlier wish left, and OnExit drops the
 * student. The wish counts are a cache over the student list, which SetNewActivity rebuilds.
 */
#include "game/Units/Students/StudentsManager.h"

#include <algorithm>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/EnterTable.h"
#include "game/Save/SaveFile.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"
#include "game/Utils/Extensions/ArrayExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

namespace {

// Accepts null, so callers can pass Ref::Get() unchecked; a true result also means the pointer may
// be dereferenced.
bool IsActive(const engine::Component* c) { return c && c->GetGameObject().ActiveInHierarchy(); }

// A faculty room a student of `faculty` can be seated in now. Rooms without a faculty admit
// nobody, so they never count (their faculty field means nothing yet).
bool IsOpenRoomOf(const StudentRoom* room, FacultyType faculty) {
  return room && room->HasInit() && room->Faculty() == faculty && IsActive(room) && room->CanAddFollowers();
}

// The enum's number is the index into its name table, so `f` must be a value that has an entry
// there.
std::string FacultyName(FacultyType f) { return std::string(EnumNames(f)[static_cast<int>(f)]); }

}  // namespace

void StudentsManager::Load(engine::FieldReader& r) {
  r.Field("_settings", _settings);
  r.Field("_prefab", _prefab);
  r.Field("_enterTable", _enterTable);
  r.Field("_studentRooms", _studentRooms);
  r.Field("_activityRooms", _activityRooms);
}

void StudentsManager::Awake() {
  // Both are copies because they get reordered: the enter table sorts StudentRoomsCached and
  // activity choices shuffle _activities. _studentRooms must keep its order, since
  // UpdateRoomsByFaculty addresses rooms by index.
  StudentRoomsCached = _studentRooms;
  _activities = _activityRooms;
  // Not fatal: GetNeededSpawnAmount and ChooseActivity fall back to the defaults of the settings
  // types.
  if (!_settings)
    engine::Log::Error(GetGameObject().GetName() + ": StudentsManager has no _settings; defaults are used");
  if (auto* table = _enterTable.Get())
    table->Init(*this);
  else
    engine::Log::Error(GetGameObject().GetName() + ": StudentsManager has no _enterTable");
}

void StudentsManager::Start() { StartCoroutine(StartupRoutine()); }

engine::Routine StudentsManager::StartupRoutine() {
  co_await engine::NextFrame();
  UpdateRoomsByFaculty();
  for (auto& room : _activities)
    if (auto* r = room.Get()) r->Init(*this);
  // Must follow UpdateRoomsByFaculty: the lookup accepts only initialised rooms of the record's
  // faculty, and a record that finds none is removed from the save.
  LoadStudents();
  StartCoroutine(FreeRoomRoutine());
}

// ---- students ----

Student* StudentsManager::SpawnStudent(const glm::vec3& position, const glm::quat& rotation) {
  if (!_prefab) {
    engine::Log::Error(GetGameObject().GetName() + ": StudentsManager has no _prefab; no student spawned");
    return nullptr;
  }
  Student* student = engine::Instantiate<Student>(*_prefab, position, rotation, &GetTransform());
  if (!student) return nullptr;
  // Listed before Init, so the student is already among GetStudents() while it initialises.
  _students.emplace_back(student);
  student->Init(*this);
  // _index only grows, so the names Student0, Student1 and so on are not given out again after a
  // student leaves.
  student->GetGameObject().SetName("Student" + std::to_string(_index));
  ++_index;
  return student;
}

std::vector<Student*> StudentsManager::GetStudents() const {
  // Builds a new vector, so a caller can loop over it while _students itself changes. The plain
  // pointers do not notice a destroyed student and should not be kept across a wait.
  std::vector<Student*> out;
  for (const auto& s : _students)
    if (Student* student = s.Get()) out.push_back(student);
  return out;
}

int StudentsManager::GetNeededSpawnAmount() const {
  // With a minimum of 4 and 3 students queued the result is 1; with 6 queued it is -2, which the
  // caller has to read as nothing to spawn. A missing table counts as an empty queue.
  const int minimum =
      _settings ? _settings->MinStudentsInQueueToSpawnNew : StudentsManagerSettingsSO{}.MinStudentsInQueueToSpawnNew;
  const EnterTable* table = _enterTable.Get();
  return minimum - (table ? table->GetQueueAmount() : 0);
}

engine::Routine StudentsManager::WayRoutine(Student& student) {
  engine::Ref<Student> keep(&student);
  // Workers look only for students with CanActivate set, so clearing it keeps them off one that is
  // still queueing.
  student.TakeController().CanActivate = false;
  if (EnterTable* table = _enterTable.Get()) co_await table->Interact(student);
  // The student may have gone with its scene while it waited in the queue.
  if (Student* s = keep.Get()) s->OnAfterEnterTable();
}

// The room a restored student of `faculty` goes back to: of the faculty's initialised rooms, an
// active one before an inactive one, then the one with the most free seats (the first of equals),
// so restored students spread over the faculty's rooms. Null only when the faculty has no room.
StudentRoom* StudentsManager::RoomForRestored(FacultyType faculty) const {
  StudentRoom* best = nullptr;
  std::pair<bool, int> bestScore{false, 0};
  for (const auto& r : _studentRooms) {
    StudentRoom* room = r.Get();
    if (!room || !room->HasInit() || room->Faculty() != faculty) continue;
    // Pairs compare by the first member, then the second: an active room with 0 free seats beats
    // an inactive one with 5. A full or overfilled room can still win, because a restored student
    // needs some room.
    const std::pair<bool, int> score{IsActive(room), room->GetSlots() - static_cast<int>(room->UsingStudents().size())};
    if (!best || score > bestScore) {
      best = room;
      bestScore = score;
    }
  }
  return best;
}

void StudentsManager::LoadStudents() {
  auto& save = SaveFile::Of(*this);
  // A copy: nothing below should change the list, and the records dropped are removed after.
  // Students that study take the free seats first; leaving ones (their records end with the
  // leaving mark) sit on what is left or stand in their room until taken.
  std::vector<StudentSaveInfo> records;
  for (const StudentSaveInfo& record : save.students())
    if (!Student::IsLeavingRecord(record)) records.push_back(record);
  for (const StudentSaveInfo& record : save.students())
    if (Student::IsLeavingRecord(record)) records.push_back(record);
  std::vector<StudentSaveInfo> dropped;
  for (const StudentSaveInfo& record : records) {
    StudentRoom* room = RoomForRestored(record.Faculty);
    if (!room) {
      engine::Log::Error("Cant find a room for a saved student!");
      dropped.push_back(record);
      continue;
    }
    engine::Transform& at = room->GetTransform();
    Student* student = SpawnStudent(at.Position(), at.Rotation());
    // A failed spawn leaves its record in the save; only records without a room are dropped.
    if (!student) continue;
    student->SetFaculty(record.Faculty);
    // Every restored student holds a seat of its faculty until it is taken with the wish Exit.
    if (EnterTable* table = _enterTable.Get()) table->AddRent(record.Faculty);
    student->Load(record);
    student->SetAgentActive(true);
    student->SetRoom(room);
    if (Student::IsLeavingRecord(record)) {
      student->RestoreLeaving();
      room->LoadLeavingStudent(*student);
    } else {
      student->SetNewActivity(StudentActivityType::Room, false, true);
      room->LoadStudent(*student);
    }
  }
  auto& list = save.students();
  for (const StudentSaveInfo& record : dropped) {
    // Records carry no id here, so the first one equal in faculty and visited activities goes.
    // Each dropped entry erases one record, so two equal dropped records remove two.
    auto it = std::find_if(list.begin(), list.end(), [&](const StudentSaveInfo& r) {
      return r.Faculty == record.Faculty && r.VisitedActivities == record.VisitedActivities;
    });
    if (it != list.end()) list.erase(it);
  }
}

void StudentsManager::OnTaken(Student& student) {
  // The wish changed to Room when the entry was filed, so the student's current type cannot serve
  // as the key and the lists are searched in turn. An entry left behind would keep
  // GetStudentsWithPreviousActivity too high.
  for (auto& [type, list] : _studentsPreviousActivity) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const engine::Ref<Student>& s) { return s.Get() == &student; });
    if (it != list.end()) {
      list.erase(it);
      break;
    }
  }
  // A student on its way to an activity keeps its faculty seat for its return; only the wish Exit
  // gives it back.
  if (student.ActivityType() == StudentActivityType::Exit) {
    if (EnterTable* table = _enterTable.Get()) table->OnFinishedStudy(student);
    // Its room marked the record as it paid the tip; a student taken from no room (its room gone)
    // is marked here, so a restart still brings it back leaving.
    student.RecordLeaving();
  }
}

void StudentsManager::OnExit(Student& student) {
  // The student leaves the list before the animation starts, so workers are not offered one that
  // is shrinking. Entries whose student is already gone are swept out in the same pass.
  std::erase_if(_students, [&](const engine::Ref<Student>& s) { return s.Get() == &student || !s; });
  // The callback runs after this call has returned, so it holds a Ref and does nothing if the
  // object went first.
  engine::Ref<engine::GameObject> go(&student.GetGameObject());
  TweenExtensions::DoPopDown(student.GetTransform()).OnComplete([go] {
    if (engine::GameObject* g = go.Get()) g->World().Destroy(g);
  });
}

// ---- rooms ----

void StudentsManager::UpdateRoomsByFaculty() {
  // Rooms by position in the faculty selection; later positions get none.
  static const std::vector<std::vector<int>> kRoomsByPosition{{0, 1, 2}, {3, 4}, {5, 6}};
  // With two faculties selected, the first gets rooms 0 to 2 and the second rooms 3 and 4, while 5
  // and 6 are left alone. A later call starts from position 0 again, so rooms already assigned
  // receive SetFaculty once more.
  const auto& selected = SaveFile::Of(*this).selectedFaculties();
  for (std::size_t position = 0; position < selected.size() && position < kRoomsByPosition.size(); ++position)
    for (int index : kRoomsByPosition[position])
      if (index < static_cast<int>(_studentRooms.size()))
        if (StudentRoom* room = _studentRooms[static_cast<std::size_t>(index)].Get())
          room->SetFaculty(selected[position]);
}

void StudentsManager::ReleaseStudentsToRooms() {
  for (Student* student : GetStudents()) {
    // The wish Room alone is not enough: a student that has not done an activity yet can hold it
    // too, and is skipped.
    if (student->PassedActivitiesAmount() < 1 || student->ActivityType() != StudentActivityType::Room) continue;
    StudentRoom* room = nullptr;
    // Searched again for each student, since the previous ForceAdd may have filled the room.
    for (const auto& r : _studentRooms)
      if (IsOpenRoomOf(r.Get(), student->Faculty())) {
        room = r.Get();
        break;
      }
    if (!room) {
      engine::Log::Error("No room for " + student->GetGameObject().GetName() + " " + FacultyName(student->Faculty()));
      continue;
    }
    room->ForceAdd(*student);
  }
}

engine::Routine StudentsManager::FreeRoomRoutine() {
  std::vector<FacultyType> seen;
  while (true) {
    co_await engine::WaitSeconds(1.0f);
    seen.clear();
    for (const auto& r : _studentRooms) {
      StudentRoom* room = r.Get();
      if (!room || !room->HasInit() || !IsActive(room) || !room->CanAddFollowers()) continue;
      // Only a room that passed the tests above marks its faculty as seen. If the first room of a
      // faculty is full, its second is marked; if both are free, only the first is.
      if (std::find(seen.begin(), seen.end(), room->Faculty()) != seen.end()) continue;
      room->SetRoomAsFree();
      seen.push_back(room->Faculty());
    }
  }
}

// ---- wishes ----

bool StudentsManager::SetNewActivity(Student& student) {
  // The current wish tells what has just ended: Room means a study period, so an activity or Exit
  // is chosen; any other wish leads back to Room.
  if (student.ActivityType() == StudentActivityType::Room) {
    student.SetNewActivity(ChooseActivity(student), false, false);
  } else {
    // Filed before the wish is overwritten, because the old wish is the key. The entry stays until
    // OnTaken removes it.
    _studentsPreviousActivity[student.ActivityType()].emplace_back(&student);
    student.SetNewActivity(StudentActivityType::Room, false, false);
  }
  Recount();
  return true;
}

// Decides in a fixed order: exit roll, maximum, random joinable activity, and Exit if there is
// none. With minimum 1, maximum 3, ExitChance 50 and the roll enabled, a student with 1 activity
// done leaves on a roll of 50 or less, one with 2 done ignores the roll, and one with 3 done
// leaves.
StudentActivityType StudentsManager::ChooseActivity(Student& student) {
  const int done = student.PassedActivitiesAmount();

  // Collects distinct types: two active rooms of one type count once.
  std::vector<StudentActivityType> open;
  for (const auto& a : _activities)
    if (IsActive(a.Get()) && std::find(open.begin(), open.end(), a->ActivityType()) == open.end())
      open.push_back(a->ActivityType());

  VisitInfo rule;
  if (_settings && !_settings->VisitInfo.empty()) {
    // The number of open types is the row index. With three rows, 1 open type uses row 1 and 5
    // open types use row 2, the last. Row 0 serves the case of no open type, or all cases when it
    // is the only row.
    const int last = static_cast<int>(_settings->VisitInfo.size()) - 1;
    rule = _settings->VisitInfo[static_cast<std::size_t>(std::clamp(static_cast<int>(open.size()), 0, last))];
  } else if (!_warnedNoVisitInfo) {
    _warnedNoVisitInfo = true;
    engine::Log::Error(GetGameObject().GetName() +
                       ": StudentsManager settings have no VisitInfo row; the default rule is used");
  }

  // The draw runs from 0 to 100 and the test below includes equality, so an ExitChance of 50
  // covers 51 of 101 values and a chance of 0 still exits on a 0.
  const int roll = engine::Random::Of(*this).Range(0, 101);
  if (done == rule.MinimumToVisit && rule.RollRandomToExit && rule.ExitChance >= static_cast<float>(roll))
    return StudentActivityType::Exit;
  // Also catches a student that survived the roll when minimum and maximum are equal, as in the
  // default rule.
  if (done >= rule.MaximumToVisit) return StudentActivityType::Exit;

  // The first suitable room after the shuffle decides, so a type with more active rooms comes up
  // more often. Only the type is returned, not the room.
  ArrayExtensions::Shuffle(_activities);
  for (const auto& a : _activities)
    if (IsActive(a.Get()) && student.CanJoinActivity(a->ActivityType())) return a->ActivityType();
  return StudentActivityType::Exit;
}

int StudentsManager::GetStudentsWithActivity(StudentActivityType type) {
  // A miss is counted once and stored, zero included; the value then stands until the next
  // Recount.
  if (auto it = _cachedStudentsActivities.find(type); it != _cachedStudentsActivities.end()) return it->second;
  int count = 0;
  for (Student* s : GetStudents())
    if (s->ActivityType() == type) ++count;
  _cachedStudentsActivities[type] = count;
  return count;
}

int StudentsManager::GetStudentsWithPreviousActivity(StudentActivityType type) const {
  auto it = _studentsPreviousActivity.find(type);
  return it == _studentsPreviousActivity.end() ? 0 : static_cast<int>(it->second.size());
}

void StudentsManager::Recount() {
  // Types that no student wishes for stay absent after this, and GetStudentsWithActivity fills
  // them in when asked.
  _cachedStudentsActivities.clear();
  for (Student* s : GetStudents()) ++_cachedStudentsActivities[s->ActivityType()];
}

engine::Routine StudentsManager::WayRoutine(IStudent& student) {
  // Awaits the other overload, so the caller's wait lasts for the whole admission.
  if (auto* s = dynamic_cast<Student*>(&student)) co_await WayRoutine(*s);
}

}  // namespace game
