/*
 * Runs the train as one endless coroutine started in Start. TrainCycle waits for work, then awaits
 * Arrive, which itself awaits Unload, and after that Exit, so the drives and the stop never
 * overlap. Each student's jump is a separate coroutine that Unload starts but does not await; it
 * ends by handing the student to the manager's walk.
 */
#include "game/Level/Train.h"

#include <algorithm>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Animator.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Level/ITrainStudentsManager.h"
#include "game/Level/ProgressCaller.h"
#include "game/Units/Students/IStudent.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void Train::Load(engine::FieldReader& r) {
  r.Field("_start", _start);
  r.Field("_exit", _exit);
  r.Field("_unload", _unload);
  r.Field("_startUnloadDuration", _startUnloadDuration, engine::Limit::AtLeast(0));
  r.Field("_unloadExitDuration", _unloadExitDuration, engine::Limit::AtLeast(0));
  r.Field("_startUnloadEase", _startUnloadEase);
  r.Field("_unloadExitEase", _unloadExitEase);
  r.Field("_unloadRate", _unloadRate, engine::Limit::AtLeast(0));
  r.Field("_unloadSpawnTr", _unloadSpawnTr);
  r.Field("_unloadSpawnTr2", _unloadSpawnTr2);
  r.Field("_jumpHeight", _jumpHeight);
  r.Field("_jumpDuration", _jumpDuration, engine::Limit::AtLeast(0));
  r.Field("_jumpEase", _jumpEase);
  r.Field("_animators", _animators);
  r.Field("_studentsManager", _studentsManager);
  // At least 1, since with 0 the train would keep driving in and out while letting nobody off.
  r.Field("_maxUnloadAtOneTime", _maxUnloadAtOneTime, engine::Limit::AtLeast(1));
  r.Field("_progressToWork", _progressToWork);
}

void Train::Awake() {
  // Taken before any pop animation touches the scale, because every arrival pops back to this
  // value.
  _initialScale = GetTransform().LocalScale();
  if (_start) GetTransform().SetPosition(_start->Position());
}

void Train::Start() {
  // Without these the train has nowhere to go or nobody to bring: it stays where it is.
  std::string missing;
  // Names are joined with leading spaces, so two gaps read "Train is missing _start _exit; it will
  // not run".
  for (const char* field : MissingReferences()) missing += std::string(" ") + field;
  if (!missing.empty()) {
    engine::Log::Warning(GetGameObject().GetName() + ": Train is missing" + missing + "; it will not run");
    return;
  }
  StartCoroutine(TrainCycle());
}

std::vector<const char*> Train::MissingReferences() const {
  std::vector<const char*> missing;
  if (!_start) missing.push_back("_start");
  if (!_exit) missing.push_back("_exit");
  if (!_unload) missing.push_back("_unload");
  if (!_unloadSpawnTr) missing.push_back("_unloadSpawnTr");
  if (!_unloadSpawnTr2) missing.push_back("_unloadSpawnTr2");
  if (!_studentsManager) missing.push_back("_studentsManager");
  if (!_progressToWork) missing.push_back("_progressToWork");
  return missing;
}

void Train::SetGoing(bool going) {
  for (const engine::Ref<engine::Animator>& animator : _animators)
    if (animator) animator->SetBool("Going", going);
}

engine::Routine Train::TrainCycle() {
  co_await engine::NextFrame();
  // Passed only once: progress falling back to 0 later does not stop the cycle.
  co_await engine::WaitUntil([this] { return _progressToWork && _progressToWork->GetProgress() > 0; });
  for (;;) {
    if (!_studentsManager) co_return;  // the manager went with its scene
    if (_studentsManager->GetNeededSpawnAmount() > 0) {
      co_await Arrive();
      co_await Exit();
    }
    // Also reached when nobody is needed; without this wait the loop would spin forever inside a
    // single frame.
    co_await engine::NextFrame();
  }
}

engine::Routine Train::Arrive() {
  SetGoing(true);
  engine::Transform& tr = GetTransform();
  TweenExtensions::DoPopUp(tr, {.targetScale = _initialScale});
  // Moves back from _exit in the same step that starts the pop, with no wait between, so the drive
  // begins at _start.
  tr.SetPosition(_start->Position());
  engine::Tween drive = engine::DoMove(tr, _unload->Position(), _startUnloadDuration).SetEase(_startUnloadEase);
  co_await engine::WaitForCompletion(drive);
  SetGoing(false);
  co_await Unload();
}

engine::Routine Train::Unload() {
  // Asked again at the stop, as the need may have changed during the drive. With a maximum of 5, a
  // need of 8 lets off 5, a need of 3 lets off 3, and 0 or less skips the loop.
  const int needed = _studentsManager ? _studentsManager->GetNeededSpawnAmount() : 0;
  const int n = std::min(_maxUnloadAtOneTime, needed);
  ++_stopsCount;
  engine::Log::Info(GetGameObject().GetName() + " arrived: " + std::to_string(std::max(n, 0)) + " of " +
                    std::to_string(needed) + " needed students get off");
  for (int i = 0; i < n; ++i) {
    StartCoroutine(JumpOffRoutine());
    // Also waits after the last student: five at 0.5 seconds hold the train for about 2.5 seconds.
    // A jump longer than this rate overlaps the next one.
    co_await engine::WaitSeconds(_unloadRate);
  }
}

engine::Routine Train::JumpOffRoutine() {
  if (!_studentsManager || !_unloadSpawnTr || !_unloadSpawnTr2) co_return;
  IStudent* spawned = _studentsManager->SpawnStudent(_unloadSpawnTr->Position(), _unloadSpawnTr->Rotation());
  if (!spawned) {
    engine::Log::Error(GetGameObject().GetName() + ": the students manager made no student for the train");
    co_return;
  }
  // Counted as soon as the student exists, before it lands.
  ++_unloadedCount;
  // The student can be destroyed during the jump, so it is held by a reference that is checked
  // after the wait.
  const engine::Ref<IStudent> student = RefTo(spawned);
  engine::Transform& tr = spawned->transform();
  // Shares the jump's duration, so the student finishes turning as it lands.
  engine::DoRotateQuaternion(tr, _unloadSpawnTr2->Rotation(), _jumpDuration);
  engine::Tween jump =
      engine::DoJump(tr, _unloadSpawnTr2->Position(), _jumpHeight, 1, _jumpDuration).SetEase(_jumpEase);
  co_await engine::WaitForCompletion(jump);
  if (!student || !_studentsManager) co_return;
  // Left until the jump has ended, when the tween no longer moves the transform; the walk starts
  // after it.
  student->SetAgentActive(true);
  StartCoroutine(_studentsManager->WayRoutine(*student));
}

engine::Routine Train::Exit() {
  SetGoing(true);
  engine::Transform& tr = GetTransform();
  engine::Tween drive = engine::DoMove(tr, _exit->Position(), _unloadExitDuration).SetEase(_unloadExitEase);
  co_await engine::WaitForCompletion(drive);
  // Cleared only once the drive out has completed, so the animators keep "Going" for its whole
  // length.
  SetGoing(false);
  TweenExtensions::DoPopDown(tr);
}

}  // namespace game
