#include "game/Level/Activities/StudentRoom.h"

#include <algorithm>
#include <memory>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeRenderer.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/UI/FacultySymbol.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/Extensions/VectorExtensions.h"

namespace game {

namespace {
// The pop of each coloured renderer when the room gets its faculty, and the stagger between them.
constexpr float kPopDuration = 0.3f;
constexpr float kPopPercent = 1.1f;
constexpr float kPopStagger = 0.005f;
}  // namespace

void StudentRoom::Load(engine::FieldReader& r) {
  BaseStudentActivity::Load(r);
  r.Field("_allStudentsEnter", _allStudentsEnter);
  r.Field("_wantsToExit", _wantsToExit);
  r.Field("_exitTake", _exitTake);
  r.Field("_graduated", _graduated);
  r.Field("_tutorialAllStudentsCount", _tutorialAllStudentsCount);
  r.Field("_renderers", _renderers);
  r.Field("_flags", _flags);
  r.Field("_floors", _floors);
  r.Field("_symbols", _symbols);
  r.Field("_materials", _materials);
  r.Field("_onRoomFreeCustomTargetSetter", _onRoomFreeCustomTargetSetter);
  r.Field("_upgradedProgress", _upgradedProgress);
}

void StudentRoom::SetFaculty(FacultyType faculty) {
  _facultyType = faculty;
  const FacultyRoomItem* item = nullptr;
  for (const FacultyRoomItem& i : _materials)
    if (i.Type == faculty) {
      item = &i;
      break;
    }
  if (!item) return;
  int k = 0;
  for (const auto& renderer : _renderers) {
    engine::ShapeRenderer* shape = renderer.Get();
    if (!shape) continue;
    shape->SetMaterial(item->Material);
    // The pop settles on the scale recorded before the first pop, so a faculty assigned again
    // while a pop runs does not leave the renderer a little too large.
    engine::Transform& tr = shape->GetTransform();
    TweenExtensions::DoPopUp(
        tr, {.duration = kPopDuration, .percent = kPopPercent, .targetScale = VectorExtensions::GetSetInitialScale(tr)})
        .SetDelay(static_cast<float>(k) * kPopStagger);
    ++k;
  }
  for (const auto& floor : _floors)
    if (auto* shape = floor.Get()) shape->SetMaterial(item->FloorMaterial);
  for (const auto& flag : _flags)
    if (auto* shape = flag.Get()) shape->SetMaterial(item->FlagMaterial);
  for (const auto& symbol : _symbols) ShowFacultySymbol(symbol.Get(), item->Symbol);
  _hasInit = true;
}

void StudentRoom::SetRoomAsFree() {
  for (const auto& caller : _onRoomFreeCustomTargetSetter)
    if (ProgressCaller* c = caller.Get()) c->SetCustomTransform(&GetTransform(), 1);
}

bool StudentRoom::HasUpgraded() const { return SaveFile::Of(*this).GetProgress(_upgradedProgress) > 0; }

bool StudentRoom::CanAdd(const IStudent& student) const { return _hasInit && student.Faculty() == _facultyType; }

engine::Routine StudentRoom::Activity(engine::Ref<IStudent> student) {
  if (!student) co_return;
  student->SetRoom(this);
  const bool book = engine::Random::Of(*this).Value() > 0.5f;
  if (book)
    student->Animations().SetBook(true);
  else
    student->Animations().SetFeather(true);

  co_await engine::WaitSeconds(DrawActivityDuration());

  // The tutorial: nobody leaves before enough students came in; the first to finish raises the
  // wants-to-exit step, becomes the leaver the take step points at, and the others wait until it
  // has been taken. A restart before that take brings the leaver back studying like the rest and
  // forgets which one it was, so the first to finish after it becomes the leaver again (the step
  // is already raised): the take step points at a student once more, not at the room.
  if (_allStudentsEnter)
    co_await engine::WaitUntil(
        [this] { return !_allStudentsEnter || _allStudentsEnter->GetProgress() >= _tutorialAllStudentsCount; });
  const bool leaverForgotten = student && _exitTake && _exitTake->GetProgress() == 0 && !_tutorialLeaver;
  if (_wantsToExit && _wantsToExit->GetProgress() > 0 && !leaverForgotten) {
    if (_exitTake) co_await engine::WaitUntil([this] { return !_exitTake || _exitTake->GetProgress() > 0; });
  } else if (_wantsToExit && student) {
    if (_wantsToExit->GetProgress() == 0) _wantsToExit->Call();
    if (ProgressCaller* take = _exitTake.Get()) {
      _tutorialLeaver = student;
      take->SetCustomTransform(&student->transform(), 1);
      student->SetTopDownPointerActive(true);
      student->AddOnTakenNextTime([take = _exitTake] {
        if (ProgressCaller* c = take.Get()) c->Call();
      });
    }
  }
  if (!student) co_return;

  // Put the prop away and wait for the layer to ease out. The flag outlives this routine, which
  // may stop before the callback runs.
  auto done = std::make_shared<bool>(false);
  auto onDone = [done] { *done = true; };
  if (book)
    student->Animations().SetBook(false, onDone);
  else
    student->Animations().SetFeather(false, onDone);
  co_await engine::WaitUntil([&done] { return *done; });
  if (!student) co_return;

  student->UpdateActivity();
  engine::Log::Info(NameOf(*student) + " finished studying in " + GetGameObject().GetName());

  // The seat stays held until the student is taken from it; a leaving student pays then, and its
  // save record says it is leaving in the same call, so a restart cannot tip it twice.
  const engine::Ref<StudentRoom> self(this);
  student->AddOnTakenNextTime([self, student] {
    StudentRoom* room = self.Get();
    IStudent* s = student.Get();
    if (!room || !s) return;
    if (s->ActivityType() == StudentActivityType::Exit) {
      room->BaseStudentActivity::GiveTips(*s);
      s->RecordLeaving();
    }
    if (room->GetGameObject().ActiveInHierarchy()) room->StartCoroutine(room->OnActivityEnds(student));
  });
}

void StudentRoom::LoadStudent(IStudent& student) {
  BaseStudentActivity::LoadStudent(student);
  // The tutorial's first lesson waits until enough students came into the room. Restored
  // students do not come in: they are put in their seats, also one that was still following the
  // player when the game was quit, so the count could stay short of the lesson for ever (nobody
  // studies, and the seats are taken). A student seated here has come in as far as the lesson
  // is concerned: the count is raised to the students seated, up to what the lesson waits for.
  ProgressCaller* entered = _allStudentsEnter.Get();
  if (!entered) return;
  const int seated = std::min(static_cast<int>(UsingStudents().size()), _tutorialAllStudentsCount);
  for (int k = entered->GetProgress(); k < seated; ++k) entered->Call();
}

void StudentRoom::LoadLeavingStudent(IStudent& student) {
  student.SetRoom(this);
  const bool seated = CanAddFollowers();
  if (seated) UseSpot(student, false);
  const engine::Ref<StudentRoom> self(this);
  const engine::Ref<IStudent> ref = RefTo(&student);
  student.AddOnTakenNextTime([self, ref, seated] {
    StudentRoom* room = self.Get();
    if (room && ref && seated && room->GetGameObject().ActiveInHierarchy())
      room->StartCoroutine(room->OnActivityEnds(ref));
  });

  // The tutorial's leaver was taken but had not left the school when the game was quit: it comes
  // back here waiting to be taken, while the graduate step points at the exit table with nobody
  // in tow. The first student restored so becomes the leaver again: the step points at it and its
  // pointer shows until a leaving student is taken, when the step points at the table again.
  ProgressCaller* graduated = _graduated.Get();
  if (!graduated || !_exitTake || _exitTake->GetProgress() == 0 || graduated->GetProgress() > 0) return;
  if (!_tutorialLeaver) {
    _tutorialLeaver = ref;
    graduated->SetCustomTransform(&student.transform(), 1);
    student.SetTopDownPointerActive(true);
  }
  student.AddOnTakenNextTime([self] {
    StudentRoom* room = self.Get();
    if (!room) return;
    if (IStudent* leaver = room->_tutorialLeaver.Get()) leaver->SetTopDownPointerActive(false);
    room->_tutorialLeaver = {};
    if (ProgressCaller* c = room->_graduated.Get()) c->SetTargetTransform(1);
  });
}

}  // namespace game
