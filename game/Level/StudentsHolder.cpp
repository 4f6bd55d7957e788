/*
 * Pairs waiting students with the leaders standing on the plate, using two lists of references
 * that read as null once their object is gone. AddStudent fills the first list and installs on
 * each student the action that later takes it out again; the plate's two signals fill and shrink
 * the second. Update matches the lists every frame, and a leader that steps off gives back the
 * students it had not yet taken.
 */
#include "game/Level/StudentsHolder.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/Camera.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/ProgressCaller.h"
#include "game/Units/ILeader.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Utils/Extensions/VectorExtensions.h"

namespace game {

void StudentsHolder::Load(engine::FieldReader& r) {
  r.Field("Coll", _coll);
  r.Field("ActivationPlate", _activationPlate);
  r.Field("_onTake", _onTake);
  r.Field("_lookAtTr", _lookAtTr);
}

void StudentsHolder::Awake() {
  _camera = engine::Ref<engine::Camera>(engine::Camera::Main());
  const std::string& name = GetGameObject().GetName();
  if (!_coll) engine::Log::Error(name + ": StudentsHolder has no Coll; students wait where they stand");
  if (auto* plate = _activationPlate.Get()) {
    _plateActivated = plate->OnActivated.Subscribe(this, &StudentsHolder::OnPlateActivated);
    _leaderLeaved = plate->OnLeaderLeaved.Subscribe(this, &StudentsHolder::OnLeaderLeaved);
  } else {
    engine::Log::Error(name + ": StudentsHolder has no ActivationPlate; only leaders that touch students collect them");
  }
}

void StudentsHolder::AddStudent(IStudent& student) {
  // Adding a student twice keeps its single entry and its place, but still renews the take action
  // and sends it to a new point.
  if (std::find(_students.begin(), _students.end(), RefTo(&student)) == _students.end())
    _students.push_back(RefTo(&student));
  // The action is stored with the student and may run after this holder is gone, so it captures
  // references and checks them instead of keeping a bare this.
  const engine::Ref<StudentsHolder> self(this);
  const engine::Ref<IStudent> ref = RefTo(&student);
  student.TakeController().SetActionOnFollow([self, ref] {
    StudentsHolder* holder = self.Get();
    if (!holder) return;
    // Removed before the callers run, so whatever they trigger already sees the list without this
    // student.
    std::erase(holder->_students, ref);
    for (const auto& caller : holder->_onTake)
      if (ProgressCaller* c = caller.Get()) c->Call();
  });

  const glm::vec3 here = student.transform().Position();
  const glm::vec3 point = _coll ? VectorExtensions::GetRandomFromColl(*_coll, 0.0f) : glm::vec3(here.x, 0.0f, here.z);
  glm::vec3 target = point + glm::vec3(0, 0, 1);
  if (const engine::Transform* look = _lookAtTr.Get())
    target = look->Position();
  else if (const engine::Camera* camera = _camera.Get())
    target = camera->GetTransform().Position();
  glm::vec3 facing = target - point;
  facing.y = 0.0f;
  // A target straight above the point leaves no direction once flattened: point (2, 0, 3) and
  // target (2, 5, 3) give (0, 0, 0), which normalize cannot handle, so +Z stands in.
  if (glm::length(facing) < 1e-4f) facing = glm::vec3(0, 0, 1);
  student.MoveTo(point, {}, true, engine::quat::LookRotation(glm::normalize(facing)), 0.0f);
}

bool StudentsHolder::HaveStudents() const { return !Students().empty(); }

std::vector<IStudent*> StudentsHolder::Students() const {
  std::vector<IStudent*> out;
  for (const auto& s : _students)
    if (IStudent* student = s.Get()) out.push_back(student);
  return out;
}

std::vector<ILeader*> StudentsHolder::Leaders() const {
  std::vector<ILeader*> out;
  for (const auto& l : _leaders)
    if (ILeader* leader = l.Get()) out.push_back(leader);
  return out;
}

void StudentsHolder::OnPlateActivated(ILeader& leader) {
  if (std::find(_leaders.begin(), _leaders.end(), RefTo(&leader)) == _leaders.end()) _leaders.push_back(RefTo(&leader));
  leader.PopUpMax();
}

void StudentsHolder::OnLeaderLeaved(ILeader& leader) {
  // The leader goes first, so Update cannot hand it the students released below; another leader on
  // the plate can still get them.
  std::erase(_leaders, RefTo(&leader));
  for (IStudent* student : Students()) {
    StudentTakeController& controller = student->TakeController();
    if (controller.Leader() != &leader) continue;
    controller.SetLeader(nullptr);
    leader.RemovePreTake(controller);
  }
}

void StudentsHolder::Update() {
  std::erase_if(_students, [](const engine::Ref<IStudent>& s) { return !s; });
  std::erase_if(_leaders, [](const engine::Ref<ILeader>& l) { return !l; });
  if (_leaders.empty() || _students.empty()) return;
  // Copies: assigning a leader changes nothing here, but a leader's checks may run game code.
  const std::vector<ILeader*> leaders = Leaders();
  // Leaders choose in order of arrival: if the first two could both lead a student, the first gets
  // it, because the second then finds Leader() already set.
  for (ILeader* leader : leaders)
    for (IStudent* student : Students()) {
      StudentTakeController& controller = student->TakeController();
      if (!controller.CanActivate || controller.Leader()) continue;
      // Both the activity type and the faculty must suit the leader; failing either leaves the
      // student free for the next one.
      if (!leader->CanPreTake(student->ActivityType()) || !leader->CanPreTake(student->Faculty())) continue;
      controller.SetLeader(leader);
      leader->AddPreTake(controller);
    }
}

void StudentsHolder::Debug() const {
  for (IStudent* student : Students()) engine::Log::Info(student->transform().GetGameObject().GetName());
  for (ILeader* leader : Leaders()) {
    engine::Transform* point = leader->FollowPoint();
    engine::Transform* parent = point ? point->Parent() : nullptr;
    engine::Log::Info(parent ? parent->GetGameObject().GetName() : std::string("(no follow point)"));
  }
}

}  // namespace game
