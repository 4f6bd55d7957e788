#pragma once
// Base of every room a leader drops students at: the faculty rooms (StudentRoom) and the four
// activity rooms. A leader that fills the room's ActivationPlate drops its followers whose wish
// is the room's ActivityType; queue rooms line them up in their QueuePoints and seat the head of
// the line when a seat frees, the others seat them at once. A seated student walks to its spot,
// does the room's activity (a timed routine the rooms override), pays tips into the room's
// MoneyStack and (queue rooms) walks into the room's StudentsHolder. Needs the plate, the spots,
// the ActivitySettingsSO; raises OnRoomEnter and OnRoomExit; the StudentsManager calls Init.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Units/ILeader.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

class ActivationPlate;
class ActivitySettingsSO;
class IStudent;
class MoneyStack;
class ProgressCaller;
class QueuePoints;
class StudentsHolder;
class StudentsManager;

class BaseStudentActivity : public engine::Component, public IStudentSpot {
 public:
  void Load(engine::FieldReader& r) override;

  // ---- commands ----
  /// Stores the manager that owns the students (called once the level's rooms are loaded).
  void Init(StudentsManager& manager);
  /// Receives a student without a leader: the checks and steps of a drop at the plate.
  void ForceAdd(IStudent& student);
  /// Seats a student restored from the save to do the room's activity: a free spot, or (more
  /// students restored than the room has seats) a shared one, never none.
  void LoadStudent(IStudent& student);

  // ---- queries ----
  /// The wish this room serves (Room for faculty rooms).
  StudentActivityType ActivityType() const { return _activityType; }
  /// Spots whose objects are active in the scene (rooms grow by activating spots).
  int GetSlots() const;
  /// Fewer students hold a seat than the room has active spots.
  bool CanAddFollowers() const;
  /// Queue length + seated students + the manager's students wishing for, or coming back from,
  /// this room's activity: how busy the room is and will be.
  int OverallStudentsAmount() const;
  /// 0 for the same room, 1 when `other` is null, else the sign of the comparison of the two
  /// OverallStudentsAmounts (less busy rooms sort first).
  virtual int CompareTo(const BaseStudentActivity* other) const;
  /// Whether the room takes this student at all (true here; faculty rooms check the faculty).
  virtual bool CanAdd(const IStudent& student) const;
  /// Queue rooms line dropped students up (true here; faculty rooms seat them at once).
  virtual bool UsingQueue() const;

  /// Where workers walk to drop students: the plate's transform (null without a plate).
  engine::Transform* WorkersTarget() const;
  /// The room's waiting area (queue rooms; the flying room lands students in it).
  StudentsHolder* GetStudentsHolder() const { return _holder.Get(); }
  ActivationPlate* GetActivationPlate() const { return _activationPlate.Get(); }
  QueuePoints* GetQueuePoints() const { return _queuePoints.Get(); }
  /// Live students holding a seat, in arrival order.
  std::vector<IStudent*> UsingStudents() const;
  /// The spot a seated student was given (null when it holds none).
  engine::Transform* SpotOf(const IStudent& student) const;
  /// The index in `_points` of the student's spot, or -1.
  int SpotIndexOf(const IStudent& student) const;

  /// A student was received (dropped, forced in).
  engine::Event<> OnRoomEnter;
  /// A student's activity ended (its seat is being freed).
  engine::Event<> OnRoomExit;

 protected:
  void Awake() override;

  // ---- the activity, overridden by the rooms ----
  /// Runs while the student sits on its spot: the sound loop, a random ActivityDuration, the
  /// end of the activity, the faculty tutorial step, the next wish.
  virtual engine::Routine Activity(engine::Ref<IStudent> student);
  /// One frame, OnRoomExit, tips, the seat freed, (queue rooms) into the waiting area, the
  /// sound loop stopped.
  virtual engine::Routine OnActivityEnds(engine::Ref<IStudent> student);
  /// A draw of TipsAmount into `_tipsStack`, with up to 20 coins flying from the student.
  virtual void GiveTips(IStudent& student);

  /// Seats the student: a spot, StartActivity, and the walk to the spot that starts Activity
  /// (only sits there without `study`).
  void UseSpot(IStudent& student, bool study = true);
  void StartSoundLoop();
  void StopSoundLoop();
  /// A random ActivityDuration (seconds), the settings' or the default range.
  float DrawActivityDuration() const;
  /// The room's name and a student's, for log lines.
  std::string NameOf(const IStudent& student) const;

  StudentActivityType _activityType = StudentActivityType::Room;  ///< The wish this room serves ("ActivityType").
  engine::Ref<StudentsHolder> _holder;                            ///< The room's waiting area (queue rooms).
  ActivitySettingsSO* _settings = nullptr;                        ///< ActivityDuration and TipsAmount (required).

 private:
  void OnPlateActivated(ILeader& leader);
  void OnStartProcess(IStudent& student);
  /// The common checks of a drop; false stops the walk over a leader's followers.
  enum class DropCheck { Take, Skip, Stop };
  DropCheck Check(const IStudent& student) const;
  /// Queues or seats a received student, raises OnRoomEnter and calls `_onEnter`.
  void Receive(IStudent& student);
  engine::Routine ServeRoutine(engine::Ref<IStudent> student);
  engine::Routine SoundsRoutine();
  engine::Transform* TakeSpot();
  void FreeSeat(const engine::Ref<IStudent>& student);
  /// Seats of destroyed students are freed (a student may go with its scene mid-activity).
  void ForgetDestroyed();

  engine::Ref<ActivationPlate> _activationPlate;        ///< Where leaders drop students (required).
  std::vector<engine::Ref<engine::Transform>> _points;  ///< The spots; only active ones count as seats.
  std::vector<engine::Ref<ProgressCaller>> _onEnter;    ///< Called for each student received.
  engine::Ref<QueuePoints> _queuePoints;                ///< The line in front of the room (queue rooms).
  engine::Ref<MoneyStack> _tipsStack;                   ///< The pile that receives the tips; none: no tips.
  std::vector<std::string> _sounds;                     ///< Clips played in a loop while students are busy.
  engine::Ref<engine::AudioSource> _source;             ///< Plays `_sounds`.
  FloatRange _soundsDelay{0.5f, 1.5f};                  ///< Seconds between two clips. Default 0.5..1.5.

  engine::Ref<StudentsManager> _studentsManager;
  engine::RoutineHandle _soundsRoutine;
  std::vector<engine::Ref<IStudent>> _usingStudents;  // holding a seat, in arrival order
  std::vector<engine::Ref<engine::Transform>> _busyPoints;
  struct Seat {
    engine::Ref<IStudent> student;
    engine::Ref<engine::Transform> spot;
    bool marked = false;  // the spot was marked busy (false for a shared random spot)
  };
  std::vector<Seat> _studentPoint;
  engine::ScopedConnection _plateActivated;
  engine::ScopedConnection _queueStarted;
};

}  // namespace game
