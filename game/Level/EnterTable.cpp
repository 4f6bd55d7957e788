#include "game/Level/EnterTable.h"

#include <algorithm>
#include <functional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Haptics.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/EnterTableSettingsSO.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/StudentsHolder.h"
#include "game/Save/SaveFile.h"
#include "game/UI/FillBar.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Utils/Extensions/ArrayExtensions.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {

constexpr int kMaxFeeCoins = 20;             // flying coins of one fee, at most
constexpr float kAfterCostumeWait = 0.1f;    // seconds between the costume effect and the faculty
constexpr float kWaitBesideDistance = 1.5f;  // metres from the full line's last spot to where a newcomer waits

std::string NameOf(IStudent& student) { return student.transform().GetGameObject().GetName(); }
// Uses the enum value as an index, so the names must be listed in value order starting from 0.
std::string FacultyName(FacultyType f) { return std::string(EnumNames(f)[static_cast<int>(f)]); }

// Runs its action when the routine frame that holds it goes, also when the routine is stopped.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> action) : _action(std::move(action)) {}
  ~ScopeExit() {
    if (_action) _action();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> _action;
};

}  // namespace

void EnterTable::Load(engine::FieldReader& r) {
  r.Field("_queuePoints", _queuePoints);
  r.Field("_moneyStack", _moneyStack);
  r.Field("_activationPlate", _activationPlate);
  r.Field("_fillBar", _fillBar);
  r.Field("_passDuration", _passDuration, engine::Limit::Above(0));
  r.Field("_assistant", _assistant);
  r.Field("_settings", _settings);
  r.Field("_noFreeRooms", _noFreeRooms);
  r.Field("_studentsHolder", _studentsHolder);
  r.Field("_dequeueDelay", _dequeueDelay, engine::Limit::AtLeast(0));
  r.Field("_onPass", _onPass);
  r.Field("_costumeFx", _costumeFx);
  r.Field("_costumeFxYOffset", _costumeFxYOffset);
  r.Field("_hat", _hat);
  r.Field("_hatFlyDuration", _hatFlyDuration, engine::Limit::AtLeast(0));
  r.Field("_hatAfterFlyIdle", _hatAfterFlyIdle, engine::Limit::AtLeast(0));
  r.Field("_hatFlyStrength", _hatFlyStrength);
  r.Field("_hatFlyEase", _hatFlyEase);
  r.Field("_happyDelay", _happyDelay, engine::Limit::AtLeast(0));
  r.Field("_happyDuration", _happyDuration, engine::Limit::AtLeast(0));
}

// ---- lifecycle ----

void EnterTable::Awake() {
  const std::string name = GetGameObject().GetName();
  if (_hat) _initialHatPos = _hat->Position();
  if (_activationPlate) {
    _activatedConnection = _activationPlate->OnActivated.Subscribe(this, &EnterTable::OnPlateActivated);
    _leavedConnection = _activationPlate->OnLeaved.Subscribe(this, &EnterTable::OnPlateLeaved);
  } else {
    engine::Log::Error(name + ": EnterTable has no _activationPlate; it serves only with its assistant");
  }
  if (_queuePoints)
    _startProcessConnection = _queuePoints->OnStartProcess.Subscribe(this, &EnterTable::OnStartProcess);
  else
    engine::Log::Error(name + ": EnterTable has no _queuePoints; it admits nobody");
  if (!_moneyStack) engine::Log::Error(name + ": EnterTable has no _moneyStack; fees are not paid anywhere");
  if (!_studentsHolder)
    engine::Log::Error(name + ": EnterTable has no _studentsHolder; admitted students stay at the table");
  if (_fillBar) _fillBar->Init(_passDuration, false);
}

// Until this has run, SeatsByFaculty returns an empty list, so HasFreeSeat is false and Update
// charges nobody.
void EnterTable::Init(StudentsManager& manager) { _studentsManager = engine::Ref<StudentsManager>(&manager); }

// Students waiting beside a full line count too: 6 in line and 2 beside it give 8.
int EnterTable::GetQueueAmount() const { return (_queuePoints ? _queuePoints->GetQueueAmount() : 0) + _waitingForSpot; }

// ---- the plate and the queue ----

void EnterTable::OnPlateActivated(ILeader&) {
  _canPass = true;
  if (_student && _fillBar) _fillBar->Show();
  if (_noFreeRooms) _noFreeRooms->PopUp();
}

void EnterTable::OnPlateLeaved() {
  _canPass = false;
  if (_fillBar) _fillBar->Hide();
  // _passTime stays: a leader who steps back on finishes the rest of the service.
}

void EnterTable::OnStartProcess(IStudent& student) { _student = RefTo(&student); }

// An assistant whose object is switched off does not count as hired.
bool EnterTable::AssistantHired() const { return _assistant && _assistant->ActiveInHierarchy(); }

bool EnterTable::CanPass() const { return AssistantHired() || _canPass; }

// ---- serving ----

void EnterTable::Update() {
  IStudent* student = _student.Get();
  if (!student || _isPassing) return;
  if (!HasFreeSeat()) {
    if (_noFreeRooms) _noFreeRooms->Show(true);
    if (_fillBar) _fillBar->Hide();
    return;
  }
  if (_noFreeRooms) _noFreeRooms->Show(false);
  const bool canPass = CanPass();
  if (canPass && _passTime < _passDuration) {
    _passTime += engine::Time::DeltaTime();
    if (_fillBar) {
      _fillBar->Show();
      _fillBar->SetCurrent(_passTime);
    }
    if (_passTime < _passDuration) return;
  }
  if (canPass) Admit(*student);
}

// The fee, the seat and the save record change in this one call, and the save is written before
// anything else hears of the admission (a progress raised by `_onPass` may write the save too):
// a save taken at any moment holds either none of them or all three, so a restart neither loses
// a fee's student nor charges one twice. The hat ceremony that follows is only the picture of it.
void EnterTable::Admit(IStudent& head) {
  const auto [faculty, found] = GetFaculty(true);
  if (!found) return;  // not reached: Update saw a free seat this frame (logged by GetFaculty)
  AddRent(faculty);
  const int cost = _settings ? _settings->PassCost : EnterTableSettingsSO{}.PassCost;
  if (_moneyStack) {
    _moneyStack->Add(cost, std::min(cost, kMaxFeeCoins), head.transform());
    engine::Log::Info(NameOf(head) + " paid the fee of " + std::to_string(cost));
  }
  StudentSaveInfo record;
  record.Faculty = faculty;
  SaveFile& save = SaveFile::Of(*this);
  save.students().push_back(record);
  if (auto* student = dynamic_cast<Student*>(&head)) student->SetSaveInfo(record);
  save.SaveToDefaultPath();
  engine::Log::Info(NameOf(head) + " admitted to " + FacultyName(faculty) + " (" + std::to_string(GetRents(faculty)) +
                    " seats held)");

  _passedStudent = RefTo(&head);
  _student.Reset();
  _passTime = 0;
  if (_fillBar) _fillBar->Hide();
  for (const auto& caller : _onPass)
    if (caller) caller->Call();
}

// ---- seats ----

void EnterTable::AddRent(FacultyType faculty) { ++_rentsByFaculty[faculty]; }

void EnterTable::OnFinishedStudy(IStudent& student) {
  auto it = _rentsByFaculty.find(student.Faculty());
  // A faculty without an entry is ignored and the count stops at 0, so an extra call cannot create
  // seats that do not exist.
  if (it != _rentsByFaculty.end()) it->second = std::max(0, it->second - 1);
}

int EnterTable::GetRents(FacultyType faculty) const {
  auto it = _rentsByFaculty.find(faculty);
  return it == _rentsByFaculty.end() ? 0 : it->second;
}

// Adds up the slots of the initialised, active rooms per faculty: two rooms of one faculty with 4
// and 6 slots give 10. Faculties come in the order of the room list, which is how the shuffle in
// GetFaculty affects the choice.
std::vector<std::pair<FacultyType, int>> EnterTable::SeatsByFaculty() const {
  std::vector<std::pair<FacultyType, int>> seats;
  const StudentsManager* manager = _studentsManager.Get();
  if (!manager) return seats;
  for (const auto& r : manager->StudentRoomsCached) {
    const StudentRoom* room = r.Get();
    if (!room || !room->HasInit()) continue;
    const engine::GameObject& go = room->GetGameObject();
    if (!go.ActiveSelf() || !go.ActiveInHierarchy()) continue;
    auto it = std::find_if(seats.begin(), seats.end(), [room](const auto& s) { return s.first == room->Faculty(); });
    if (it == seats.end())
      seats.emplace_back(room->Faculty(), room->GetSlots());
    else
      it->second += room->GetSlots();
  }
  return seats;
}

bool EnterTable::HasFreeSeat() const {
  const auto seats = SeatsByFaculty();
  return std::any_of(seats.begin(), seats.end(), [this](const auto& s) { return GetRents(s.first) < s.second; });
}

std::pair<FacultyType, bool> EnterTable::GetFaculty(bool shuffle) {
  // A shuffled room list gives each faculty a chance to come first in proportion to its rooms.
  if (shuffle && _studentsManager) ArrayExtensions::Shuffle(_studentsManager->StudentRoomsCached);
  for (const auto& [faculty, seats] : SeatsByFaculty())
    if (GetRents(faculty) < seats) return {faculty, true};
  engine::Log::Error("No faculty for student");
  const auto& selected = SaveFile::Of(*this).selectedFaculties();
  return {selected.empty() ? FacultyType::Blue : selected.front(), false};
}

// ---- admission ----

engine::Routine EnterTable::Interact(Student& student) {
  // The routine belongs to the train: the student or the table may go while it waits.
  const engine::Ref<EnterTable> table(this);
  const engine::Ref<IStudent> self = RefTo(static_cast<IStudent*>(&student));
  if (!_queuePoints) co_return;
  co_await EnqueueRoutine(student);
  if (!self || !table) co_return;

  co_await engine::WaitUntil([&table, &self] { return !self || !table || table->_passedStudent == self; });
  if (!self || !table) co_return;

  // Admitted with its fee (Admit): the ceremony shows the faculty its record holds.
  co_await HatCeremony(student, student.SaveInfo().Faculty);
}

engine::Routine EnterTable::EnqueueRoutine(Student& student) {
  const engine::Ref<EnterTable> table(this);
  const engine::Ref<IStudent> self = RefTo(static_cast<IStudent*>(&student));
  bool waiting = false;
  // Counted with the line while it waits, so the train does not keep bringing students.
  const ScopeExit stopWaiting([table, &waiting] {
    if (EnterTable* t = table.Get(); t && waiting) --t->_waitingForSpot;
  });
  while (!_queuePoints->Enqueue(student)) {
    // A full line would leave the student standing wherever it is for good: it waits by the
    // line's last spot and joins as soon as a spot frees.
    if (!waiting) {
      waiting = true;
      ++_waitingForSpot;
      engine::Log::Info(NameOf(student) + " waits beside the full enter table queue");
      if (const engine::Transform* tail = _queuePoints->GetLastPoint()) {
        // On its own side of the spot, so it never stands where the line moves up to.
        const glm::vec3 spot = tail->Position();
        glm::vec3 away = student.GetTransform().Position() - spot;
        away.y = 0;
        const float length = glm::length(away);
        const glm::vec3 wait = length > 1e-4f ? spot + away / length * kWaitBesideDistance : spot;
        student.MoveTo(wait, {}, false, glm::quat(1, 0, 0, 0), 0.0f);
      }
    }
    co_await engine::WaitUntil(
        [&table, &self] { return !self || !table || !table->_queuePoints || table->_queuePoints->HasFreePoints(); });
    if (!self || !table || !_queuePoints) co_return;
  }
}

engine::Routine EnterTable::HatCeremony(Student& student, FacultyType faculty) {
  const engine::Ref<EnterTable> table(this);
  const engine::Ref<IStudent> self = RefTo(static_cast<IStudent*>(&student));
  _isPassing = true;
  // However the ceremony ends (a student gone, the routine stopped), the table serves again.
  const ScopeExit done([table] {
    if (EnterTable* t = table.Get()) t->_isPassing = false;
  });
  auto gone = [&] { return !self || !table; };

  if (_hat) {
    const engine::Transform* hatPos = student.GetHatPos();
    const glm::vec3 head = hatPos ? hatPos->Position() : student.GetTransform().Position();
    engine::Tween fly = engine::DoJump(*_hat, head, _hatFlyStrength, 1, _hatFlyDuration).SetEase(_hatFlyEase);
    co_await engine::WaitForCompletion(fly);
    if (gone()) co_return;
  }

  const glm::vec3 at = student.GetTransform().Position();
  if (_costumeFx) _costumeFx->PlayAt({at.x, _costumeFxYOffset, at.z});
  if (!AssistantHired()) engine::Haptics::Play(engine::HapticType::LightImpact);
  co_await engine::WaitSeconds(kAfterCostumeWait);
  if (gone()) co_return;

  student.SetFaculty(faculty);
  co_await engine::WaitSeconds(_hatAfterFlyIdle);
  if (gone()) co_return;

  if (_hat) engine::DoJump(*_hat, _initialHatPos, _hatFlyStrength, 1, _hatFlyDuration).SetEase(_hatFlyEase);
  co_await engine::WaitSeconds(_happyDelay);
  if (gone()) co_return;

  student.Animations().Trigger("Happy");
  if (!AssistantHired()) engine::Haptics::Play(engine::HapticType::LightImpact);
  co_await engine::WaitSeconds(_happyDuration);
  if (gone()) co_return;

  if (_studentsHolder) _studentsHolder->AddStudent(student);
  co_await engine::WaitRealSeconds(_dequeueDelay);
  if (!table) co_return;
  _isPassing = false;
  if (self && _queuePoints) _queuePoints->Dequeue(student);
}

}  // namespace game
