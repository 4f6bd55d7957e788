/*
 * Computes where a shot wants the camera and keeps the component in the enabled set while it is
 * enabled. Pose stores nothing: it reads the followed and aimed-at transforms on each call, so a
 * moved target counts in the next call.
 */
#include "engine/Services/VirtualCamera.h"

#include <atomic>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Core/Transform.h"

namespace engine {

namespace {
// Only the order within one engine matters, so one counter serves every engine (atomic: engines
// may run on several threads).
std::atomic<std::uint64_t> g_activations{0};
}  // namespace

void VirtualCamera::Load(FieldReader& r) {
  r.Field("_priority", _priority);
  r.Field("_follow", _follow);
  r.Field("_lookAt", _lookAt);
  r.Field("_followOffset", _followOffset);
  r.Field("_fieldOfView", _fieldOfView, Limit::Range(0.01, 179));
}

void VirtualCamera::SetFollow(Transform* target) { _follow = Ref<Transform>(target); }
void VirtualCamera::SetLookAt(Transform* target) { _lookAt = Ref<Transform>(target); }

void VirtualCamera::OnEnable() {
  // The add returns the old count, so the first camera gets 1. Stamped before joining the set,
  // where the camera must already carry its new order.
  _activationOrder = g_activations.fetch_add(1, std::memory_order_relaxed) + 1;
  EnabledSet<VirtualCamera>::Enable(this);
}

void VirtualCamera::OnDisable() { EnabledSet<VirtualCamera>::Disable(this); }

CameraPose VirtualCamera::Pose() const {
  const Transform& self = GetTransform();
  CameraPose pose;
  pose.Position = _follow ? _follow->Position() + _followOffset : self.Position();
  pose.Rotation = self.Rotation();
  if (_lookAt) {
    // Aims from the followed position, offset included, so the position has to be settled first.
    glm::vec3 d = _lookAt->Position() - pose.Position;
    // A target at the camera's own position gives no direction; the object's rotation then stays.
    if (glm::length(d) > 1e-6f) pose.Rotation = quat::LookRotation(d);
  }
  pose.FieldOfView = _fieldOfView;
  return pose;
}

}  // namespace engine
