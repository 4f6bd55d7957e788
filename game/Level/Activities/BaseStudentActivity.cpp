/*
 * Runs a room where students spend time on one activity. A leader on the activation plate hands
 * over followers that pass Check; each goes to the queue, or straight to a spot when no queue is
 * used, and the queue's start event later moves it to a spot once a seat is free. UseSpot records
 * the student before the walk begins, and the timed activity starts from the walk's callback. When
 * the time is up, the tip, the seat and the holder are dealt with before the student gets its next
 * wish. `_usingStudents`, `_studentPoint` and `_busyPoints` describe the same seating and must
 * change together.
 */
#include "game/Level/Activities/BaseStudentActivity.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Audio.h"
#include "engine/Services/AudioSource.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/ProgressCaller.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/StudentsHolder.h"
#include "game/Units/Students/ActivitySettingsSO.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Utils/Extensions/ArrayExtensions.h"

namespace game {

namespace {

// The settings' defaults, for a room whose settings are missing (logged once on creation).
const FloatRange kDefaultActivityDuration{10.0f, 15.0f};
const IntRange kDefaultTipsAmount{1, 3};
// Most coins that fly from one student's tips.
constexpr int kMaxTipCoins = 20;

// Indexes the name table by the enum's numeric value, so the table must follow the enum's order.
std::string_view ActivityName(StudentActivityType type) { return EnumNames(type)[static_cast<int>(type)]; }

}  // namespace

void BaseStudentActivity::Load(engine::FieldReader& r) {
  r.Field("_activationPlate", _activationPlate);
  r.Field("_points", _points);
  // The content key has no leading underscore, unlike the field it fills and the other private
  // keys.
  r.Field("ActivityType", _activityType);
  r.Field("_onEnter", _onEnter);
  r.Field("_queuePoints", _queuePoints);
  r.Field("_tipsStack", _tipsStack);
  r.Field("_settings", _settings);
  r.Field("_holder", _holder);
  r.Field("_sounds", _sounds);
  r.Field("_source", _source);
  r.Field("_soundsDelay", _soundsDelay);
}

void BaseStudentActivity::Awake() {
  const std::string& name = GetGameObject().GetName();
  if (auto* plate = _activationPlate.Get())
    _plateActivated = plate->OnActivated.Subscribe(this, &BaseStudentActivity::OnPlateActivated);
  else
    engine::Log::Error(name + ": room has no _activationPlate; leaders cannot drop students here");
  if (auto* queue = _queuePoints.Get())
    _queueStarted = queue->OnStartProcess.Subscribe(this, &BaseStudentActivity::OnStartProcess);
  else if (UsingQueue())
    engine::Log::Error(name + ": queue room has no _queuePoints; students are seated at once instead");
  if (!_settings) engine::Log::Error(name + ": room has no _settings; the default durations and tips are used");
}

void BaseStudentActivity::Init(StudentsManager& manager) { _studentsManager = engine::Ref<StudentsManager>(&manager); }

// ---- queries ----

int BaseStudentActivity::GetSlots() const {
  // Only points whose object is active in the scene count: with 6 points of which 4 are active,
  // the room has 4 slots.
  return static_cast<int>(std::count_if(_points.begin(), _points.end(), [](const engine::Ref<engine::Transform>& p) {
    return p && p->GetGameObject().ActiveInHierarchy();
  }));
}

// Students still walking to their spot count as seated, because UseSpot lists them before they
// move. Destroyed ones are left out here even before ForgetDestroyed removes them.
bool BaseStudentActivity::CanAddFollowers() const {
  const auto seated = std::count_if(_usingStudents.begin(), _usingStudents.end(),
                                    [](const engine::Ref<IStudent>& s) { return s.IsAlive(); });
  return static_cast<int>(seated) < GetSlots();
}

// The room's load: seated and queued students, plus those the manager reports for this activity,
// current or previous. Before Init there is no manager, and only the first two parts count.
int BaseStudentActivity::OverallStudentsAmount() const {
  int amount = static_cast<int>(UsingStudents().size());
  if (const QueuePoints* queue = _queuePoints.Get()) amount += queue->GetQueueAmount();
  if (StudentsManager* manager = _studentsManager.Get())
    amount += manager->GetStudentsWithActivity(_activityType) + manager->GetStudentsWithPreviousActivity(_activityType);
  return amount;
}

// Orders rooms by load, the emptier one first: 3 students against 5 gives -1. A null room ranks
// below a real one, so comparing with it gives 1.
int BaseStudentActivity::CompareTo(const BaseStudentActivity* other) const {
  if (other == this) return 0;
  if (!other) return 1;
  const int mine = OverallStudentsAmount();
  const int theirs = other->OverallStudentsAmount();
  return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

bool BaseStudentActivity::CanAdd(const IStudent& /*student*/) const { return true; }

bool BaseStudentActivity::UsingQueue() const { return true; }

engine::Transform* BaseStudentActivity::WorkersTarget() const {
  const ActivationPlate* plate = _activationPlate.Get();
  return plate ? &plate->GetTransform() : nullptr;
}

std::vector<IStudent*> BaseStudentActivity::UsingStudents() const {
  std::vector<IStudent*> out;
  for (const auto& s : _usingStudents)
    if (IStudent* student = s.Get()) out.push_back(student);
  return out;
}

engine::Transform* BaseStudentActivity::SpotOf(const IStudent& student) const {
  for (const Seat& seat : _studentPoint)
    if (seat.student.Get() == &student) return seat.spot.Get();
  return nullptr;
}

int BaseStudentActivity::SpotIndexOf(const IStudent& student) const {
  const engine::Transform* spot = SpotOf(student);
  // Needed before the search: a null spot would otherwise match an empty entry in `_points` and
  // return its index.
  if (!spot) return -1;
  for (std::size_t i = 0; i < _points.size(); ++i)
    if (_points[i].Get() == spot) return static_cast<int>(i);
  return -1;
}

std::string BaseStudentActivity::NameOf(const IStudent& student) const {
  return const_cast<IStudent&>(student).transform().GetGameObject().GetName();
}

// ---- receiving students ----

BaseStudentActivity::DropCheck BaseStudentActivity::Check(const IStudent& student) const {
  // The order of the tests matters. Skip passes over this student and lets the leader's next one
  // be tried, while Stop ends the whole drop. A room without a queue and with no free seat stops
  // before the activity is even compared, since no later follower could be seated either.
  if (!CanAdd(student)) return DropCheck::Skip;
  const QueuePoints* queue = _queuePoints.Get();
  const bool queued = UsingQueue() && queue;
  if (!queued && !CanAddFollowers()) return DropCheck::Stop;
  if (student.ActivityType() != _activityType) return DropCheck::Skip;
  // A queue that is full would leave the student neither following nor queued: the leader keeps
  // it and the rest, as a full faculty room does.
  if (queued && !queue->HasFreePoints()) return DropCheck::Stop;
  return DropCheck::Take;
}

void BaseStudentActivity::OnPlateActivated(ILeader& leader) {
  // A copy taken when the plate fires: dropping changes the leader's followers.
  const std::vector<IStudent*> followers = leader.Students();
  // Held as Refs because dropping and receiving run event subscribers, and a follower destroyed on
  // the way must be noticed before its turn.
  std::vector<engine::Ref<IStudent>> refs;
  refs.reserve(followers.size());
  for (IStudent* s : followers) refs.push_back(RefTo(s));
  for (const auto& ref : refs) {
    IStudent* student = ref.Get();
    if (!student) continue;
    // Checked anew for each student, as each Receive may use up a place. In a room without a queue
    // that has 2 free seats, a leader with 3 matching followers drops two and keeps the third.
    const DropCheck check = Check(*student);
    if (check == DropCheck::Stop) break;
    if (check == DropCheck::Skip) continue;
    leader.Drop(*student, this);
    engine::Log::Info(NameOf(*student) + " dropped at " + GetGameObject().GetName());
    Receive(*student);
  }
}

// Adds a student without a leader, under the same checks as a drop; a refused student is left
// untouched.
void BaseStudentActivity::ForceAdd(IStudent& student) {
  if (Check(student) != DropCheck::Take) return;
  Receive(student);
}

// The enter event and the progress callers fire when the student is taken in, which in a queue
// room is before it has a seat.
void BaseStudentActivity::Receive(IStudent& student) {
  QueuePoints* queue = _queuePoints.Get();
  if (UsingQueue() && queue)
    queue->Enqueue(student);
  else
    UseSpot(student);
  OnRoomEnter.Invoke();
  for (const auto& caller : _onEnter)
    if (ProgressCaller* c = caller.Get()) c->Call();
}

void BaseStudentActivity::LoadStudent(IStudent& student) {
  // A student left standing would never study nor be taken again: the manager spreads restored
  // students by free seats, and one past them shares a spot rather than being lost.
  UseSpot(student);
}

void BaseStudentActivity::OnStartProcess(IStudent& student) {
  if (!GetGameObject().ActiveInHierarchy()) return;
  StartCoroutine(ServeRoutine(RefTo(&student)));
}

// The Ref is taken by value so that it lives in the coroutine while it waits. The wait also ends
// when the student is destroyed, so the routine does not linger for a seat nobody will use.
engine::Routine BaseStudentActivity::ServeRoutine(engine::Ref<IStudent> student) {
  co_await engine::WaitUntil([this, &student] { return !student || CanAddFollowers(); });
  if (!student) co_return;
  // Leaves the queue only once a seat is free, so the student keeps its queue place while waiting.
  if (QueuePoints* queue = _queuePoints.Get()) queue->Dequeue(*student);
  UseSpot(*student);
}

// ---- seats ----

void BaseStudentActivity::ForgetDestroyed() {
  std::erase_if(_usingStudents, [](const engine::Ref<IStudent>& s) { return !s; });
  // Spots are released before the seat records are erased, because only those records tell which
  // spot a destroyed student held.
  for (const Seat& seat : _studentPoint)
    if (!seat.student && seat.marked) {
      auto it = std::find(_busyPoints.begin(), _busyPoints.end(), seat.spot);
      if (it != _busyPoints.end()) _busyPoints.erase(it);
    }
  std::erase_if(_studentPoint, [](const Seat& seat) { return !seat.student; });
}

// Gives the first point in list order that is not busy and marks it. With none left it returns a
// random point without marking it, or null when the room has no points.
engine::Transform* BaseStudentActivity::TakeSpot() {
  for (const auto& point : _points)
    if (point && std::find(_busyPoints.begin(), _busyPoints.end(), point) == _busyPoints.end()) {
      _busyPoints.push_back(point);
      return point.Get();
    }
  engine::Log::Error(GetGameObject().GetName() + " GetPoint is random");
  if (_points.empty()) return nullptr;
  return ArrayExtensions::GetRandom(_points).Get();
}

void BaseStudentActivity::UseSpot(IStudent& student, bool study) {
  ForgetDestroyed();
  const engine::Ref<IStudent> ref = RefTo(&student);
  _usingStudents.push_back(ref);
  const std::size_t busyBefore = _busyPoints.size();
  engine::Transform* spot = TakeSpot();
  // `marked` tells whether this student reserved the spot, seen from the busy list having grown.
  // With 3 points all busy the list stays at 3, so the student is a guest on a shared spot, and
  // its leaving must not free the spot for others.
  _studentPoint.push_back({ref, engine::Ref<engine::Transform>(spot), _busyPoints.size() > busyBefore});

  student.StartActivity(*this);
  student.ResetPath();
  student.CancelMove();
  // The walk may end after the room is gone or switched off, so the callback holds a Ref and
  // checks both. With `study` false the student only walks to its spot and no activity is timed.
  const engine::Ref<BaseStudentActivity> self(this);
  auto start = [self, study](IStudent& s) {
    if (!study) return;
    if (BaseStudentActivity* room = self.Get())
      if (room->GetGameObject().ActiveInHierarchy()) room->StartCoroutine(room->Activity(RefTo(&s)));
  };
  if (!spot) {
    // No spots at all (logged by TakeSpot): the activity runs where the student stands.
    start(student);
    return;
  }
  student.MoveTo(spot->Position(), start, true, spot->Rotation(), 0.0f);
}

void BaseStudentActivity::FreeSeat(const engine::Ref<IStudent>& student) {
  auto it =
      std::find_if(_studentPoint.begin(), _studentPoint.end(), [&](const Seat& s) { return s.student == student; });
  // There may be no record left: ForgetDestroyed drops the seat of a destroyed student when the
  // next one is seated.
  if (it == _studentPoint.end()) return;
  if (it->marked) {
    auto busy = std::find(_busyPoints.begin(), _busyPoints.end(), it->spot);
    if (busy != _busyPoints.end()) _busyPoints.erase(busy);
  }
  _studentPoint.erase(it);
}

// ---- the activity ----

float BaseStudentActivity::DrawActivityDuration() const {
  FloatRange range = _settings ? _settings->ActivityDuration : kDefaultActivityDuration;
  return range.GetRandom();
}

engine::Routine BaseStudentActivity::Activity(engine::Ref<IStudent> student) {
  StartSoundLoop();
  co_await engine::WaitSeconds(DrawActivityDuration());
  // The closing steps also run for a student destroyed during the wait, so the room still does its
  // own bookkeeping; the pointer is fetched only afterwards.
  co_await OnActivityEnds(student);
  IStudent* s = student.Get();
  if (!s) co_return;
  engine::Log::Info(NameOf(*s) + " finished " + std::string(ActivityName(_activityType)) + " at " +
                    GetGameObject().GetName());
  // The next wish first: it writes the finished activity into the save record in the frame its
  // tip was paid, before the tutorial step, whose progress may write the save.
  s->UpdateActivity();
  s->OnActivityEnds(_activityType);
}

engine::Routine BaseStudentActivity::OnActivityEnds(engine::Ref<IStudent> student) {
  co_await engine::NextFrame();
  OnRoomExit.Invoke();
  // From here to FreeSeat nothing suspends, so the student's place in the count and its spot are
  // given up in the same step. A routine waiting in ServeRoutine sees the free seat on its next
  // check.
  std::erase(_usingStudents, student);
  if (IStudent* s = student.Get()) GiveTips(*s);
  FreeSeat(student);
  if (UsingQueue())
    if (IStudent* s = student.Get())
      if (StudentsHolder* holder = _holder.Get()) holder->AddStudent(*s);
  StopSoundLoop();
}

void BaseStudentActivity::GiveTips(IStudent& student) {
  IntRange range = _settings ? _settings->TipsAmount : kDefaultTipsAmount;
  const int amount = range.GetRandom();
  MoneyStack* stack = _tipsStack.Get();
  if (!stack) return;
  // The coin count is capped but the sum is not: a tip of 25 is added in full with 20 coins, a tip
  // of 3 with 3.
  stack->Add(amount, std::min(kMaxTipCoins, amount), student.transform());
  engine::Log::Info(GetGameObject().GetName() + " got a tip of " + std::to_string(amount));
}

// ---- the sound loop ----

void BaseStudentActivity::StartSoundLoop() {
  // Each starting activity calls this; a loop already running is kept, so students share one loop.
  if (_sounds.empty() || !_source || _soundsRoutine.IsRunning()) return;
  if (!GetGameObject().ActiveInHierarchy()) return;
  _soundsRoutine = StartCoroutine(SoundsRoutine());
}

void BaseStudentActivity::StopSoundLoop() {
  if (_soundsRoutine.IsRunning()) StopCoroutine(_soundsRoutine);
  _soundsRoutine = {};
  if (auto* source = _source.Get()) source->Stop();
}

// Never returns by itself and ends through StopSoundLoop. It needs a non-empty `_sounds`, which
// StartSoundLoop has checked.
engine::Routine BaseStudentActivity::SoundsRoutine() {
  while (true) {
    // Copied, because the name is used again after the clip starts to ask for its length. The
    // random pause comes on top of that length, so clips do not overlap.
    const std::string clip = ArrayExtensions::GetRandom(_sounds);
    if (auto* source = _source.Get()) {
      source->SetClip(clip);
      source->Play();
    }
    co_await engine::WaitSeconds(engine::AudioDevice::Get().ClipLength(clip));
    co_await engine::WaitSeconds(_soundsDelay.GetRandom());
  }
}

}  // namespace game
