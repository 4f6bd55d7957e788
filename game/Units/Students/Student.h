#pragma once
// A student: a navigation agent of one faculty with one current wish, shown in a bubble over its
// head. Leaders take it through its StudentTakeController, then it follows the leader's follow
// point until a station drops it; stations walk it with MoveTo. Needs the NavMeshAgent, Animator,
// StudentTakeController and StudentAnimations (usually on its object); the StudentsManager that
// spawned it chooses its wishes and is told when it is taken and when it has left.

#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Save/SaveFile.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentItems.h"
#include "game/Utils/FloatRange.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class NavMeshAgent;
class ParticleSystem;
}  // namespace engine

namespace game {

class EmojiController;
class GroupRandomObjectsEnabler;
class PopTransform;
class StudentsManager;
class StudentTopDownPointer;

class Student : public engine::Component, public IStudent {
 public:
  void Load(engine::FieldReader& r) override;

  // ---- set-up by the manager and the enter table ----
  void Init(StudentsManager& manager);
  void SetSaveInfo(const StudentSaveInfo& info);
  /// A restored record: kept as the save record, its visited activities counted as passed.
  void Load(const StudentSaveInfo& info);
  /// Takes the faculty and, when the body variant has a look for it, the faculty's materials.
  void SetFaculty(FacultyType faculty);
  /// A restored record that says the student is leaving (its tip is paid): it wishes for Exit
  /// at once, shows the wish and can be taken.
  void RestoreLeaving();
  /// The record ends with the leaving mark (`StudentActivityType::Exit` among its visited
  /// activities, appended when the leaving student was taken from its seat and tipped).
  static bool IsLeavingRecord(const StudentSaveInfo& info);
  /// Released by the enter table: walks at half speed, wishes for its Room, shows the empty bar.
  void OnAfterEnterTable();
  /// The next wish. `silent` only stores it (restored students); the same wish again hides the
  /// bubble; `afterEnterTable` keeps the save record unchanged for the first Room wish.
  void SetNewActivity(StudentActivityType type, bool afterEnterTable, bool silent);
  void EnableInteractions(bool f);
  /// Logs the leader and the current room (diagnostics).
  void DebugStudent() const;

  // ---- IStudent ----
  void Follow(ILeader& leader) override;
  void UnFollow(ILeader& leader) override;
  void MoveTo(const glm::vec3& position, std::function<void(IStudent&)> onComplete, bool lookAt, const glm::quat& rot,
              float delay) override;
  void SetRoom(StudentRoom* room) override;
  StudentRoom* GetRoom() const override;
  void CancelMove() override;
  void ResetPath() override;
  void UpdateActivity() override;
  void StartActivity(BaseStudentActivity& activity) override;
  void OnActivityEnds(StudentActivityType type) override;
  FacultyType Faculty() const override { return _facultyType; }
  StudentActivityType ActivityType() const override { return _currentActivityType; }
  void SetAgentActive(bool f) override;
  void BeforeExit() override;
  void AfterExit() override;
  void RecordLeaving() override;
  void RemoveSaveRecord() override;
  engine::Transform& transform() override { return GetTransform(); }
  StudentAnimations& Animations() override;
  void AddOnTakenNextTime(std::function<void()> action) override;
  StudentTakeController& TakeController() override;
  void TakeBroom(engine::Transform& broom) override;
  void SetTopDownPointerActive(bool f) override;
  engine::Object& AsObject() override { return *this; }

  // ---- queries ----
  bool CanJoinActivity(StudentActivityType type) const;
  int PassedActivitiesAmount() const { return static_cast<int>(_passedActivities.size()); }
  const std::vector<StudentActivityType>& PassedActivities() const { return _passedActivities; }
  const StudentSaveInfo& SaveInfo() const { return _saveInfo; }
  /// Admitted or restored and not yet leaving: the save holds a record for this student.
  bool HasSaveRecord() const { return _hasSaveInfo; }
  ILeader* GetLeader() const { return _leader.Get(); }
  BaseStudentActivity* CurrentActivity() const { return _currentActivity.Get(); }
  bool IsMoving() const { return _moveRoutine.IsRunning(); }
  engine::NavMeshAgent* Agent() const { return _agent.Get(); }
  engine::Transform* GetStickTr() const { return _stickTr.Get(); }
  engine::Transform* GetHatPos() const { return _hatPos.Get(); }

  /// Animator float parameter "Speed": 0 standing, 0.5 walking, 1 running.
  static const int Speed;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnStudentTaken(ILeader& leader);
  engine::Routine MoveRoutine(glm::vec3 position, std::function<void(IStudent&)> onComplete, bool lookAt, glm::quat rot,
                              float delay);
  const ActivityProgressItem* FindProgressItem(StudentActivityType type) const;
  void RecordVisited(StudentActivityType type);
  /// The bubble, its icons and the empty take bar for `type`; the student can be taken.
  void ShowWish(StudentActivityType type);

  bool _flyOnFollow = true;                        ///< Ease the "Following" layer in while led. Default true.
  engine::Ref<engine::NavMeshAgent> _agent;        ///< Kept off in the template; switched on once placed.
  engine::Ref<engine::Animator> _animator;         ///< Gets "Speed" every frame.
  FloatRange _followStoppingDistance{1.0f, 1.5f};  ///< Stopping distance drawn at each Follow, metres. Default 1..1.5.
  float _triggerMoveDistance =
      3.0f;  ///< Farther than this from the follow point refreshes the destination, metres. Default 3.
  float _criticalDistance = 3.0f;            ///< Farther than this walks at full own speed, metres. Default 3.
  engine::Ref<PopTransform> _statusPop;      ///< The wish bubble.
  engine::Ref<engine::Image> _statusIcon;    ///< Wish icon.
  engine::Ref<engine::Image> _statusIconBg;  ///< Wish icon background.
  engine::Ref<StudentTakeController> _studentTakeController;  ///< Take timer and bar.
  std::vector<ActivityIcon> _activityIcons;                   ///< Bubble icons per wish.
  std::vector<FacultyItems> _facultyItems;                    ///< Faculty looks per body variant.
  std::vector<engine::Ref<engine::GameObject>> _renderers;    ///< Body parts that wear the faculty material.
  engine::Ref<engine::GameObject> _coatRenderer;              ///< The coat, switched on with the faculty look.
  engine::Ref<engine::Image> _facultyBadge;                   ///< Shows the faculty's symbol once it has one.
  engine::Ref<GroupRandomObjectsEnabler> _gROE;               ///< Body variant picker (its prefix selects the look).
  engine::Ref<engine::Transform> _broomHolder;                ///< Where a ridden broom is attached.
  engine::Ref<StudentTopDownPointer> _topDownPointer;         ///< Tutorial marker over the student.
  std::vector<ActivityProgressItem> _activityProgressItems;   ///< Tutorial callers per wish.
  std::vector<FacultyProgresses> _facultyProgresses;          ///< Tutorial callers per selected-faculty position.
  engine::Ref<engine::ParticleSystem> _takeEffect;            ///< Plays while the student is led.
  std::vector<engine::Ref<engine::GameObject>> _broom;        ///< [0] switched on, [1] popped up when leaving.
  engine::Ref<EmojiController> _emojiController;              ///< May show an emoji when dropped.
  engine::Ref<StudentAnimations> _animations;                 ///< Layers, props and effects.
  engine::Ref<engine::Transform> _stickTr;                    ///< Wand tip (read by effects).
  engine::Ref<engine::Transform> _hatPos;                     ///< Where the enter table's hat lands.

  float _defaultStoppingDistance = 0.0f;
  float _defaultSpeed = 0.0f;
  engine::Ref<ILeader> _leader;
  std::vector<std::function<void()>> _onTakenActions;
  engine::RoutineHandle _moveRoutine;
  engine::Ref<StudentsManager> _manager;
  FacultyType _facultyType = FacultyType::Blue;
  std::vector<StudentActivityType> _passedActivities;
  StudentSaveInfo _saveInfo;  // a copy; the save's record is the first one equal to it
  bool _hasSaveInfo = false;  // admitted or restored: a record in the save is ours
  StudentActivityType _currentActivityType = StudentActivityType::Fight;
  engine::Ref<BaseStudentActivity> _currentActivity;
  engine::Ref<StudentRoom> _lastRoom;
  engine::ScopedConnection _takenConnection;  // the take controller's OnActivated, for this student's life
};

}  // namespace game
