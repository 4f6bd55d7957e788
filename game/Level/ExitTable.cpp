#include "game/Level/ExitTable.h"

#include <algorithm>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/Camera.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Utils/Extensions/VectorExtensions.h"

namespace game {

namespace {
constexpr int kMaxRewardCoins = 10;  // flying coins of one reward, at most
constexpr float kLeaveDelay = 0.2f;  // seconds before a rewarded student sets off
}  // namespace

void ExitTable::Load(engine::FieldReader& r) {
  r.Field("_activationPlate", _activationPlate);
  r.Field("_outCollider", _outCollider);
  r.Field("_happyDelay", _happyDelay, engine::Limit::AtLeast(0));
  r.Field("_happyDuration", _happyDuration, engine::Limit::AtLeast(0));
  r.Field("_onExit", _onExit);
  r.Field("_exitEffect", _exitEffect);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_upgradedActivationPlatePos", _upgradedActivationPlatePos);
  r.Field("_studentPreExitPos", _studentPreExitPos);
  r.Field("_assistant", _assistant);
  r.Field("_moneyStack", _moneyStack);
  r.Field("_rewards", _rewards, engine::Length::Exactly(2), engine::Limit::AtLeast(0));
  r.Field("_upgradeProgress", _upgradeProgress);
}

void ExitTable::Awake() {
  const std::string name = GetGameObject().GetName();
  if (!_upgradeProgress.empty() && SaveFile::Of(*this).GetProgress(_upgradeProgress) > 0)
    ApplyUpgrade();
  else if (_progressEvent)
    _progressConnection = _progressEvent->Subscribe(this, &ExitTable::OnProgress);
  if (_activationPlate)
    _activatedConnection = _activationPlate->OnActivated.Subscribe(this, &ExitTable::OnPlateActivated);
  else
    engine::Log::Error(name + ": ExitTable has no _activationPlate; nobody can leave the school");
  if (!_studentPreExitPos)
    engine::Log::Error(name + ": ExitTable has no _studentPreExitPos; students pay where they are dropped");
  if (!_moneyStack) engine::Log::Error(name + ": ExitTable has no _moneyStack; rewards are not paid anywhere");
}

void ExitTable::OnProgress(const std::string& name) {
  if (name != _upgradeProgress) return;
  ApplyUpgrade();
  // The upgrade is applied once, so later progress reports are no longer needed.
  _progressConnection.Release();
}

void ExitTable::ApplyUpgrade() {
  _upgraded = true;
  if (_assistant) _assistant->SetActive(true);
  if (_activationPlate && _upgradedActivationPlatePos)
    _activationPlate->GetTransform().SetPositionAndRotation(_upgradedActivationPlatePos->Position(),
                                                            _upgradedActivationPlatePos->Rotation());
}

engine::Transform* ExitTable::WorkersTarget() const {
  return _activationPlate ? &_activationPlate->GetTransform() : nullptr;
}

int ExitTable::GetReward(IStudent& student) const {
  const StudentRoom* room = student.GetRoom();
  // A student without a room counts as not upgraded. With rewards 20 and 50, it pays 20, and one
  // from an upgraded room pays 50.
  const std::size_t index = room && room->HasUpgraded() ? 1 : 0;
  return index < _rewards.size() ? _rewards[index] : 0;
}

void ExitTable::OnPlateActivated(ILeader& leader) {
  for (IStudent* student : leader.Students()) {  // a copy: dropping changes the followers
    if (!student || student->ActivityType() != StudentActivityType::Exit) continue;
    leader.Drop(*student, this);
    StartCoroutine(ExitRoutine(RefTo(student)));
  }
}

engine::Routine ExitTable::ExitRoutine(engine::Ref<IStudent> student) {
  // This table may be destroyed while the student walks or cheers (the routine goes with it);
  // the student may go on its own.
  if (!student) co_return;
  student->TakeController().CanActivate = false;

  // To the paying spot, turned toward the camera as seen from the table (on the ground plane).
  const glm::vec3 spot = _studentPreExitPos ? _studentPreExitPos->Position() : student->transform().Position();
  glm::quat facing(1, 0, 0, 0);
  bool turn = false;
  if (const engine::Camera* camera = engine::Camera::Main()) {
    glm::vec3 toCamera = camera->GetTransform().Position() - GetTransform().Position();
    toCamera.y = 0;
    if (glm::dot(toCamera, toCamera) > 1e-8f) {
      facing = engine::quat::LookRotation(glm::normalize(toCamera));
      turn = true;
    }
  }
  // Shared with the student's walk, which may outlive this routine.
  const auto arrived = std::make_shared<bool>(false);
  student->MoveTo(
      spot, [arrived](IStudent&) { *arrived = true; }, turn, facing, 0.0f);
  co_await engine::WaitUntil([&student, &arrived] { return !student || *arrived; });
  if (!student) co_return;
  co_await engine::WaitSeconds(_happyDelay);
  if (!student) co_return;

  // The reward, the end of the student's save record and the exit counter change in this one
  // frame, the counter last (its progress may write the save): a restart before it brings the
  // student back wishing to leave, unpaid; after it, gone and paid once.
  const int reward = GetReward(*student);
  if (_moneyStack) _moneyStack->Add(reward, std::clamp(reward, 0, kMaxRewardCoins), student->transform());
  student->RemoveSaveRecord();
  engine::Log::Info(student->transform().GetGameObject().GetName() + " left the school and paid " +
                    std::to_string(reward));
  for (const auto& caller : _onExit)
    if (caller) caller->Call();
  if (!student) co_return;
  student->SetAgentActive(false);
  student->Animations().Trigger("Happy");
  if (_exitEffect) _exitEffect->PlayAt(student->transform().Position());
  co_await engine::WaitSeconds(_happyDuration);
  if (!student) co_return;

  student->SetAgentActive(true);
  student->BeforeExit();
  const glm::vec3 out = _outCollider ? VectorExtensions::GetRandomFromColl(*_outCollider, 0.0f) : spot;
  student->MoveTo(
      out, [](IStudent& s) { s.AfterExit(); }, false, glm::quat(1, 0, 0, 0), kLeaveDelay);
}

}  // namespace game
