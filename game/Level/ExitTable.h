#pragma once
// The exit table: a leader that fills `_activationPlate` hands over every follower whose wish is
// Exit; each walks to `_studentPreExitPos`, cheers, pays its reward into `_moneyStack` (the
// larger one when its last faculty room is upgraded), takes out its broom and walks off into
// `_outCollider`, where the students manager removes it. Buying `_upgradeProgress` shows the
// assistant and moves the plate. Listens to the plate and `_progressEvent`; calls `_onExit`.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Units/ILeader.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class ActivationPlate;
class IStudent;
class MoneyStack;
class ProgressCaller;
class ProgressEvent;

class ExitTable : public engine::Component, public IStudentSpot {
 public:
  void Load(engine::FieldReader& r) override;

  /// Where workers walk to drop leaving students: the plate.
  engine::Transform* WorkersTarget() const;
  /// Where the table stands.
  engine::Transform& SpotPoint() const { return GetTransform(); }
  /// The reward of `student`: the second one when its last faculty room is upgraded.
  int GetReward(IStudent& student) const;
  bool IsUpgraded() const { return _upgraded; }

 protected:
  void Awake() override;

 private:
  void OnPlateActivated(ILeader& leader);
  void OnProgress(const std::string& name);
  void ApplyUpgrade();
  engine::Routine ExitRoutine(engine::Ref<IStudent> student);

  engine::Ref<ActivationPlate> _activationPlate;  ///< The drop plate (required).
  engine::Ref<engine::Collider> _outCollider;  ///< The exit area; leaving students walk to a random point of its box.
  float _happyDelay = 0.25f;                   ///< Seconds from arriving to the cheer, default 0.25 (>= 0).
  float _happyDuration = 0.25f;                ///< Seconds of the cheer, default 0.25 (>= 0).
  std::vector<engine::Ref<ProgressCaller>> _onExit;            ///< Called for every leaving student.
  engine::Ref<engine::ParticleSystem> _exitEffect;             ///< Played where a student cheers.
  ProgressEvent* _progressEvent = nullptr;                     ///< Tells when the upgrade is bought.
  engine::Ref<engine::Transform> _upgradedActivationPlatePos;  ///< Where the plate moves with the upgrade.
  engine::Ref<engine::Transform> _studentPreExitPos;           ///< Where each student stands to pay (required).
  engine::Ref<engine::GameObject> _assistant;                  ///< Shown with the upgrade.
  engine::Ref<MoneyStack> _moneyStack;                         ///< The pile that receives the rewards.
  std::vector<int> _rewards;     ///< [0] the reward, [1] the reward from an upgraded faculty room (two entries, >= 0).
  std::string _upgradeProgress;  ///< The progress of the table's upgrade.

  bool _upgraded = false;
  engine::ScopedConnection _progressConnection;
  engine::ScopedConnection _activatedConnection;
};

}  // namespace game
