#pragma once
// A waiting area: students added here walk to a random point of `Coll` and face `_lookAtTr` (or
// the main camera) until a leader collects them. A leader that fills the area's ActivationPlate
// stays assigned while it stands on it: each frame every free waiting student it may lead (wish
// and faculty) starts its take timer for that leader, without touching it. Leaving the plate
// cancels those takes. Needs the collider of the area and the plate; calls `_onTake` per take.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class Camera;
class Collider;
class Transform;
}  // namespace engine

namespace game {

class ActivationPlate;
class ILeader;
class IStudent;
class ProgressCaller;

class StudentsHolder : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// The student waits here until taken: it walks to a random point of `Coll` (height 0) and
  /// turns to face `_lookAtTr` (or the main camera); its next take removes it and calls `_onTake`.
  void AddStudent(IStudent& student);
  /// Diagnostic: logs the waiting students' names and the leaders' (their follow point's parent).
  void Debug() const;

  /// Some student is waiting.
  bool HaveStudents() const;
  /// The live waiting students, in the order they were added.
  std::vector<IStudent*> Students() const;
  /// The area students stand in.
  engine::Collider* Coll() const { return _coll.Get(); }
  /// The collection plate.
  ActivationPlate* GetActivationPlate() const { return _activationPlate.Get(); }
  /// The leaders standing on the collection plate, in the order they arrived.
  std::vector<ILeader*> Leaders() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnPlateActivated(ILeader& leader);
  void OnLeaderLeaved(ILeader& leader);

  engine::Ref<engine::Collider> _coll;               ///< The area students stand in ("Coll"; required).
  engine::Ref<ActivationPlate> _activationPlate;     ///< The collection plate ("ActivationPlate"; required).
  std::vector<engine::Ref<ProgressCaller>> _onTake;  ///< Called each time a waiting student is taken.
  engine::Ref<engine::Transform> _lookAtTr;          ///< What waiting students face; none: the main camera.

  std::vector<engine::Ref<IStudent>> _students;  // a set, in insertion order
  std::vector<engine::Ref<ILeader>> _leaders;    // a set, in insertion order
  engine::Ref<engine::Camera> _camera;
  engine::ScopedConnection _plateActivated;
  engine::ScopedConnection _leaderLeaved;
};

}  // namespace game
