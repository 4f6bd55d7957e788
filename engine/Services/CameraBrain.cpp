/*
 * Drives each enabled camera rig once a frame. Enabling a brain asks the world for the frame
 * system and registers the brain; the system then hands the unscaled frame time to UpdateRig,
 * which picks a shot, starts or advances a blend, and writes the result through Apply. A blend is
 * a frozen start pose plus elapsed time, while the target pose is read afresh each frame, so the
 * shot may move during the blend.
 */
#include "engine/Services/CameraBrain.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"

namespace engine {

namespace {
// Runs every brain after all LateUpdates, so shots follow targets moved in LateUpdate.
class CameraRigSystem final : public EngineSystem {
 public:
  explicit CameraRigSystem(Engine& engine) : _engine(engine) {}
  void LateFrame() override {
    const float dt = _engine.Time().unscaledDeltaTime;
    // A copy: a shot's pose may switch things on or off.
    const auto brains = EnabledSet<CameraBrain>::Of(_engine);
    _brains.assign(brains.begin(), brains.end());
    for (CameraBrain* brain : _brains)
      if (!brain->IsDestroyRequested()) brain->UpdateRig(dt);
  }
  int Order() const override { return 300; }

 private:
  Engine& _engine;
  // A member, so its capacity is reused from frame to frame.
  std::vector<CameraBrain*> _brains;
};
}  // namespace

std::span<const std::string_view> EnumNames(BlendCurve) {
  // In the order of the enumerators; a new curve needs its name at the matching place.
  static constexpr std::array<std::string_view, 5> kNames = {"Cut", "Linear", "EaseIn", "EaseOut", "EaseInOut"};
  return kNames;
}

float EvaluateBlend(BlendCurve curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case BlendCurve::Cut:
      return 1.0f;
    case BlendCurve::Linear:
      return t;
    case BlendCurve::EaseIn:
      return t * t;
    case BlendCurve::EaseOut:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case BlendCurve::EaseInOut:
      // Flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
      return t * t * (3.0f - 2.0f * t);
  }
  return t;
}

void CameraBrain::Load(FieldReader& r) {
  r.Field("_defaultBlend", _defaultBlend, Limit::AtLeast(0));
  r.Field("_blendEase", _blendEase);
}

void CameraBrain::OnEnable() {
  World().System<CameraRigSystem>();
  EnabledSet<CameraBrain>::Enable(this);
}

void CameraBrain::OnDisable() { EnabledSet<CameraBrain>::Disable(this); }

CameraPose CameraBrain::CurrentPose() const {
  CameraPose p;
  p.Position = GetTransform().Position();
  p.Rotation = GetTransform().Rotation();
  // Without a Camera the pose keeps CameraPose's own default field of view.
  if (const Camera* cam = GetComponent<Camera>()) p.FieldOfView = cam->FieldOfView();
  return p;
}

void CameraBrain::Apply(const CameraPose& pose) {
  GetTransform().SetPositionAndRotation(pose.Position, pose.Rotation);
  if (Camera* cam = GetComponent<Camera>()) cam->SetFieldOfView(pose.FieldOfView);
}

void CameraBrain::UpdateRig(float unscaledDeltaTime) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : EnabledSet<VirtualCamera>::Of(World())) {
    if (v->IsDestroyRequested()) continue;
    if (!best || v->Priority() > best->Priority() ||
        (v->Priority() == best->Priority() && v->ActivationOrder() > best->ActivationOrder()))
      best = v;
  }

  if (best != _live.Get()) {
    // A new shot: blend from wherever the view is now (possibly mid-blend).
    _from = CurrentPose();
    _blendElapsed = 0;
    // Copied, so SetDefaultBlend during a blend affects only the next one.
    _blendDuration = _defaultBlend;
    _blending = best && _hadLive && _blendDuration > 0 && _blendEase != BlendCurve::Cut;
    _live = Ref<VirtualCamera>(best);
    // Stays true when no shot is live, so a shot that appears later blends from the resting view.
    if (best) _hadLive = true;
  } else if (_blending) {
    _blendElapsed += unscaledDeltaTime;
  }
  if (!best) {
    _blending = false;
    return;
  }

  const CameraPose target = best->Pose();
  // Tested before the division below, which therefore sees a positive duration and a ratio under
  // 1.
  if (_blending && _blendElapsed >= _blendDuration) _blending = false;
  if (!_blending) {
    Apply(target);
    return;
  }
  // On the frame a blend starts, elapsed is 0 and the view holds still. At 0.35 of 0.7 seconds,
  // EaseInOut gives 0.5, so a field of view going from 60 to 40 is 50.
  const float t = EvaluateBlend(_blendEase, _blendElapsed / _blendDuration);
  CameraPose p;
  p.Position = glm::mix(_from.Position, target.Position, t);
  p.Rotation = glm::slerp(_from.Rotation, target.Rotation, t);
  p.FieldOfView = _from.FieldOfView + (target.FieldOfView - _from.FieldOfView) * t;
  Apply(p);
}

}  // namespace engine
