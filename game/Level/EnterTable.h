#pragma once
// The enter table: serves the student at the head of its queue while a leader stands on
// `_activationPlate` (or always, once `_assistant` is shown), takes the pass fee into
// `_moneyStack`, flies the hat onto the student, gives it a faculty with a free seat and a save
// record, and sends it into the entry waiting area. Counts the seats held per faculty, so
// admissions stop when the faculty rooms are full. Needs the entry QueuePoints, the plate, the
// pile and the StudentsHolder; listens to the plate and the queue; calls `_onPass`.

#include <map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "engine/Tween/Ease.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class ActivationPlate;
class EnterTableSettingsSO;
class FillBar;
class ILeader;
class IStudent;
class MoneyStack;
class PopTransform;
class ProgressCaller;
class QueuePoints;
class Student;
class StudentsHolder;
class StudentsManager;

class EnterTable : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  // The students manager's calls (virtual so its tests can stand a simpler table in).
  /// Stores the manager (the table reads and reorders its StudentRoomsCached).
  virtual void Init(StudentsManager& manager);
  /// Students in the entry queue, and those waiting beside it for a spot.
  virtual int GetQueueAmount() const;
  /// One more seat of `faculty` is held.
  virtual void AddRent(FacultyType faculty);
  /// A student leaving the school releases its faculty's seat (never below 0).
  virtual void OnFinishedStudy(IStudent& student);
  /// The whole admission of one student, from the queue to the entry waiting area.
  virtual engine::Routine Interact(Student& student);

  /// Seats held by `faculty` (0 without an entry).
  int GetRents(FacultyType faculty) const;
  /// Some faculty has fewer seats held than its initialised, active rooms have seats.
  bool HasFreeSeat() const;
  /// The first faculty with a free seat, in the order of the manager's rooms (shuffled first
  /// when asked); without one, "No faculty for student" and the first selected faculty.
  std::pair<FacultyType, bool> GetFaculty(bool shuffle);
  /// Seconds of service given to the student at the head so far.
  float PassTime() const { return _passTime; }
  /// Where a leader stands to serve (null without one).
  ActivationPlate* GetActivationPlate() const { return _activationPlate.Get(); }
  QueuePoints* GetQueuePoints() const { return _queuePoints.Get(); }
  /// The assistant is shown: the table serves alone.
  bool AssistantHired() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnPlateActivated(ILeader& leader);
  void OnPlateLeaved();
  void OnStartProcess(IStudent& student);
  bool CanPass() const;
  /// The fee into the pile, a seat of the chosen faculty and the save record, in one call.
  void Admit(IStudent& head);
  /// Seats per faculty over the initialised, active faculty rooms, in room order.
  std::vector<std::pair<FacultyType, int>> SeatsByFaculty() const;
  /// Joins the queue; a student that finds it full waits beside its last spot until one frees.
  engine::Routine EnqueueRoutine(Student& student);
  engine::Routine HatCeremony(Student& student, FacultyType faculty);

  engine::Ref<QueuePoints> _queuePoints;          ///< The entry queue (required).
  engine::Ref<MoneyStack> _moneyStack;            ///< The pile that receives the fees.
  engine::Ref<ActivationPlate> _activationPlate;  ///< Where a leader stands to serve.
  engine::Ref<FillBar> _fillBar;                  ///< Shows the service of the student at the head.
  float _passDuration = 0.5f;                     ///< Seconds of service per student, default 0.5 (> 0).
  engine::Ref<engine::GameObject> _assistant;     ///< The hired assistant; while active the table serves alone.
  EnterTableSettingsSO* _settings = nullptr;      ///< The pass fee (PassCost 10 without it).
  engine::Ref<PopTransform> _noFreeRooms;         ///< Shown while no faculty has a free seat.
  engine::Ref<StudentsHolder> _studentsHolder;    ///< The entry waiting area.
  float _dequeueDelay = 0.35f;  ///< Real seconds from the hand-over to freeing the head, default 0.35 (>= 0).
  std::vector<engine::Ref<ProgressCaller>> _onPass;    ///< Called at every fee.
  engine::Ref<engine::ParticleSystem> _costumeFx;      ///< Played at the student when its faculty is given.
  float _costumeFxYOffset = 0.5f;                      ///< The effect's height (absolute), metres, default 0.5.
  engine::Ref<engine::Transform> _hat;                 ///< The hat that flies onto the student.
  float _hatFlyDuration = 0.75f;                       ///< Seconds of each hat jump, default 0.75 (>= 0).
  float _hatAfterFlyIdle = 0.75f;                      ///< Seconds the hat stays on the head, default 0.75 (>= 0).
  float _hatFlyStrength = 1.0f;                        ///< Height of the hat's jump, metres, default 1.
  engine::Ease _hatFlyEase = engine::Ease::InOutQuad;  ///< Easing of the hat's jumps, default InOutQuad.
  float _happyDelay = 0.25f;     ///< Seconds from the hat's return to the cheer, default 0.25 (>= 0).
  float _happyDuration = 0.25f;  ///< Seconds of the cheer, default 0.25 (>= 0).

  glm::vec3 _initialHatPos{0.0f};
  bool _canPass = false;
  bool _isPassing = false;
  engine::Ref<IStudent> _student;
  engine::Ref<IStudent> _passedStudent;
  float _passTime = 0.0f;
  engine::Ref<StudentsManager> _studentsManager;
  std::map<FacultyType, int> _rentsByFaculty;
  int _waitingForSpot = 0;  // students waiting beside the full line
  engine::ScopedConnection _activatedConnection;
  engine::ScopedConnection _leavedConnection;
  engine::ScopedConnection _startProcessConnection;
};

}  // namespace game
