#pragma once
// The train that brings new students: once `_progressToWork` is above 0 it drives in from
// `_start` to `_unload` whenever the students manager asks for students, lets up to
// `_maxUnloadAtOneTime` jump off one by one, starts each one's walk to the enter table and drives
// away to `_exit`. Needs the students manager and its progress caller; sets "Going" on its
// animators while it moves. Listens to nothing; logs one line per stop.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "engine/Tween/Ease.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class ITrainStudentsManager;
class ProgressCaller;

class Train : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Students the train has let off since the level started (for the designer's log and tests).
  int GetUnloadedCount() const { return _unloadedCount; }
  /// Stops the train has made since the level started.
  int GetStopsCount() const { return _stopsCount; }
  /// The references it cannot run without that are not set (field names); empty when it can run.
  std::vector<const char*> MissingReferences() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine TrainCycle();
  engine::Routine Arrive();
  engine::Routine Unload();
  engine::Routine Exit();
  engine::Routine JumpOffRoutine();
  void SetGoing(bool going);

  engine::Ref<engine::Transform> _start;                  ///< Where the train sets off from (and reappears at).
  engine::Ref<engine::Transform> _exit;                   ///< Where it drives away to.
  engine::Ref<engine::Transform> _unload;                 ///< Where it stops to let students off.
  float _startUnloadDuration = 2.0f;                      ///< Seconds of the drive in, `_start` to `_unload`.
  float _unloadExitDuration = 2.0f;                       ///< Seconds of the drive out, `_unload` to `_exit`.
  engine::Ease _startUnloadEase = engine::Ease::OutQuad;  ///< Easing of the drive in.
  engine::Ease _unloadExitEase = engine::Ease::InQuad;    ///< Easing of the drive out.
  float _unloadRate = 0.5f;                               ///< Seconds between two students leaving.
  engine::Ref<engine::Transform> _unloadSpawnTr;          ///< Where each student is created (position, rotation).
  engine::Ref<engine::Transform> _unloadSpawnTr2;         ///< Where it lands (position, rotation).
  float _jumpHeight = 1.0f;                               ///< Metres above the straight line of the jump.
  float _jumpDuration = 0.35f;                            ///< Seconds of the jump (and of the turn).
  engine::Ease _jumpEase = engine::Ease::InOutBack;       ///< Easing of the jump.
  std::vector<engine::Ref<engine::Animator>> _animators;  ///< Each has the bool "Going".
  engine::Ref<ITrainStudentsManager> _studentsManager;    ///< Asked for amounts, students and walks.
  int _maxUnloadAtOneTime = 5;                            ///< Most students per stop.
  engine::Ref<ProgressCaller> _progressToWork;            ///< The train stays away while this progress is at 0.

  glm::vec3 _initialScale{1.0f};  // the train's scale on creation, popped back to at each arrival
  int _unloadedCount = 0;
  int _stopsCount = 0;
};

}  // namespace game
