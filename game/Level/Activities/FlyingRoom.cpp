/*
 * Flies each seated student on a broom in place of the base activity. Activity picks a path,
 * awaits Ride, calls Dismount and then lands the student, and ends with the base OnActivityEnds
 * and the student's next wish. The broom's resting pose, recorded in Start, and its running return
 * flight live in the Path, so one ride can interrupt the return left by the one before. Routines
 * hold references into `_paths` across frames, so the list must not change while students ride.
 */
#include "game/Level/Activities/FlyingRoom.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Services/Spline.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Level/StudentsHolder.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Utils/Extensions/VectorExtensions.h"

namespace game {

namespace {

// Every jump of the ride is one hop of this height, units.
constexpr float kJumpPower = 1.0f;
// Seconds of the broom's flight back to its resting place.
constexpr float kBroomReturnDuration = 0.25f;

// A direction of almost no length can't be normalized, so the fallback rotation is kept.
glm::quat LookAlong(const glm::vec3& direction, const glm::quat& fallback) {
  return glm::length(direction) > 1e-5f ? engine::quat::LookRotation(glm::normalize(direction)) : fallback;
}

void SetFxActive(const Path& path, bool on) {
  if (engine::ParticleSystem* fx = path.BroomFx.Get()) fx->GetGameObject().SetActive(on);
}

}  // namespace

void Path::Load(engine::FieldReader& r) {
  r.Field("Spline", Spline);
  r.Field("Broom", Broom);
  r.Field("BroomFx", BroomFx);
  r.Field("BroomSeatTr", BroomSeatTr);
  r.Field("Speed", Speed);
  r.Field("RotSpeed", RotSpeed);
  r.Field("JumpDuration", JumpDuration);
}

void FlyingRoom::Load(engine::FieldReader& r) {
  BaseStudentActivity::Load(r);
  r.Field("_paths", _paths);
}

// The resting pose is recorded here, before a ride moves the broom, as Dismount sends it back to
// these values.
void FlyingRoom::Start() {
  for (Path& path : _paths) {
    if (!path.Spline)
      engine::Log::Error(GetGameObject().GetName() + ": a flying path has no Spline; its riders stand still");
    if (engine::Transform* broom = path.Broom.Get()) {
      path.InitialBroomPos = broom->Position();
      path.InitialBroomRot = broom->Rotation();
      path.InitialBroomParent = engine::Ref<engine::Transform>(broom->Parent());
    }
  }
}

engine::Routine FlyingRoom::Activity(engine::Ref<IStudent> student) {
  if (!student) co_return;
  if (_paths.empty()) {
    engine::Log::Error(GetGameObject().GetName() + ": FlyingRoom has no _paths; its students do the plain activity");
    co_await BaseStudentActivity::Activity(student);
    co_return;
  }
  // The path of the student's place among the seated ones (two riders can share one).
  const std::vector<IStudent*> seated = UsingStudents();
  const auto place = std::find(seated.begin(), seated.end(), student.Get()) - seated.begin();
  // Places past the last path share it: with 2 paths, the third student (place 2) gets index 1. A
  // student not found among the seated has a place equal to their count and is clamped the same
  // way.
  Path& path = _paths[static_cast<std::size_t>(std::clamp<long>(place, 0, static_cast<long>(_paths.size()) - 1))];

  co_await Ride(student, path);
  if (!student) co_return;
  Dismount(student, path);

  // Into the waiting area.
  glm::vec3 landing = student->transform().Position();
  // Without a holder or its collider the student comes down right below the end of its ride, at
  // height 0.
  landing.y = 0.0f;
  if (StudentsHolder* holder = GetStudentsHolder())
    if (engine::Collider* area = holder->Coll()) landing = VectorExtensions::GetRandomFromColl(*area, 0.0f);
  engine::Tween land = engine::DoJump(student->transform(), landing, kJumpPower, 1, path.JumpDuration);
  co_await engine::WaitForCompletion(land);
  if (!student) co_return;

  // Ride switched the agent off; it comes back on once the jump is over, so it doesn't act during
  // the tween.
  student->SetAgentActive(true);
  co_await OnActivityEnds(student);
  IStudent* s = student.Get();
  if (!s) co_return;
  engine::Log::Info(NameOf(*s) + " finished Flying at " + GetGameObject().GetName());
  s->UpdateActivity();  // the record with the tip, before the tutorial step (see the base Activity)
  s->OnActivityEnds(StudentActivityType::Flying);
}

// Mounts the broom, jumps onto the path and flies it for a random ActivityDuration.
engine::Routine FlyingRoom::Ride(engine::Ref<IStudent>& student, Path& path) {
  // Stops a return flight still running from the last ride, which would otherwise keep moving the
  // broom under its new rider.
  path.BroomSeq.Kill();
  const engine::Spline* spline = path.Spline.Get();
  const float length = spline ? spline->Length() : 0.0f;
  const float duration = DrawActivityDuration();
  engine::Transform& tr = student->transform();
  const glm::vec3 start = spline ? spline->EvaluatePosition(0.0f) : tr.Position();
  const glm::vec3 startTangent = spline ? spline->EvaluateTangent(0.0f) : tr.Forward();

  SetFxActive(path, true);
  student->Animations().SetFlying(true);
  student->SetAgentActive(false);

  // Mounting takes two hops of half the time each: with 0.5, 0.25 s to the seat and 0.25 s to the
  // path's start. Without a seat only the second is made.
  const float half = path.JumpDuration * 0.5f;
  if (engine::Transform* seat = path.BroomSeatTr.Get()) {
    engine::DoJump(tr, seat->Position(), kJumpPower, 1, half);
    engine::Tween turn = engine::DoRotateQuaternion(tr, seat->Rotation(), half);
    co_await engine::WaitForCompletion(turn);
    if (!student) co_return;
  }
  if (engine::Transform* broom = path.Broom.Get()) student->TakeBroom(*broom);

  engine::DoJump(tr, start, kJumpPower, 1, half);
  engine::Tween turn = engine::DoRotateQuaternion(tr, LookAlong(startTangent, tr.Rotation()), half);
  co_await engine::WaitForCompletion(turn);

  float t = 0.0f;
  float s = 0.0f;  // arc-length parameter, wraps around the loop
  // The time starts after mounting, so the hops aren't part of the duration. Without a spline the
  // rider just waits it out.
  while (student && t < duration) {
    const float dt = engine::Time::DeltaTime();
    t += dt;
    if (spline) {
      const glm::vec3 point = spline->EvaluatePosition(s);
      const glm::vec3 tangent = spline->EvaluateTangent(s);
      if (length > 0.0f) {
        // Distance over length gives the share of the loop flown: speed 2 for 0.5 s on a length of
        // 20 adds 0.05. Taking off the whole part wraps 1.03 to 0.03.
        s += path.Speed * dt / length;
        s -= std::floor(s);
      }
      engine::Transform& rider = student->transform();
      rider.SetPosition(point);
      // Turns by at most RotSpeed * dt, 14.4 degrees for 720 and a frame of 0.02 s, which smooths
      // sharp bends.
      rider.SetRotation(
          engine::quat::RotateTowards(rider.Rotation(), LookAlong(tangent, rider.Rotation()), path.RotSpeed * dt));
    }
    co_await engine::NextFrame();
  }
}

// Off the broom: the broom leaves the student and flies back to its resting place.
void FlyingRoom::Dismount(engine::Ref<IStudent>& student, Path& path) {
  student->Animations().SetFlying(false);
  SetFxActive(path, false);
  engine::Transform* broom = path.Broom.Get();
  if (!broom) return;
  // Back under its first parent before the flight, so the broom no longer follows the student.
  broom->SetParent(path.InitialBroomParent.Get(), true);
  // Kept in the path so that the next Ride can kill it; the turn is joined to the jump and runs
  // alongside it.
  path.BroomSeq = engine::MakeSequence();
  path.BroomSeq.Append(engine::DoJump(*broom, path.InitialBroomPos, kJumpPower, 1, kBroomReturnDuration))
      .Join(engine::DoRotateQuaternion(*broom, path.InitialBroomRot, kBroomReturnDuration));
}

}  // namespace game
