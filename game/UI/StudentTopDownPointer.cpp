/*
 * Runs two separate motions on one transform while the pointer is shown: a looping tween moves its
 * height, and Update turns it a little each frame. OnShown starts the tween from the resting
 * height and OnHided kills it, while the spin stops by itself because Update checks IsShown.
 */
#include "game/UI/StudentTopDownPointer.h"

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"

namespace game {

void StudentTopDownPointer::Load(engine::FieldReader& r) {
  PopTransform::Load(r);
  r.Field("_rotateSpeed", _rotateSpeed);
  r.Field("_rotateDir", _rotateDir);
  r.Field("_upDownYMod", _upDownYMod);
  r.Field("_upDownDuration", _upDownDuration);
  r.Field("_upDownEase", _upDownEase);
}

void StudentTopDownPointer::Start() { _height = GetTransform().Position().y; }

void StudentTopDownPointer::OnShown() {
  // Zero stands for a height not read yet, which covers a show that comes before Start.
  if (_height == 0.0f) _height = GetTransform().Position().y;
  _tween.Kill();
  _tween = engine::DoMoveY(GetTransform(), _height + _upDownYMod, _upDownDuration)
               .SetEase(_upDownEase)
               .SetLoops(-1, engine::LoopType::Yoyo);
}

void StudentTopDownPointer::OnHided() { _tween.Kill(); }

void StudentTopDownPointer::Update() {
  // A zero axis cannot be normalized, so it means no spin.
  if (!IsShown() || glm::dot(_rotateDir, _rotateDir) <= 0.0f) return;
  engine::Transform& tr = GetTransform();
  float degrees = _rotateSpeed * engine::Time::DeltaTime();
  // The step multiplies from the left, so the axis stays fixed while the pointer turns; 90 degrees
  // per second over a 0.02 s frame adds 1.8 degrees.
  tr.SetRotation(engine::quat::AngleAxis(degrees, glm::normalize(_rotateDir)) * tr.Rotation());
}

}  // namespace game
