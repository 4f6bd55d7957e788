#pragma once
// A camera shot for the camera rig: while its object is active (and it is enabled) it asks for
// the view, and the CameraBrain on the real camera moves there. With `_follow` it sits at the
// followed transform's position plus `_followOffset` (world axes), else at its own position; it
// looks at `_lookAt` when set, else along its own rotation.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class Transform;

/// Where a shot puts the camera.
struct CameraPose {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1, 0, 0, 0};
  float FieldOfView = 60.0f;  ///< Vertical, degrees.
};

class VirtualCamera : public Component {
 public:
  void Load(FieldReader& r) override;

  int Priority() const { return _priority; }
  void SetPriority(int priority) { _priority = priority; }
  Transform* Follow() const { return _follow.Get(); }
  void SetFollow(Transform* target);
  Transform* LookAt() const { return _lookAt.Get(); }
  void SetLookAt(Transform* target);
  const glm::vec3& FollowOffset() const { return _followOffset; }
  void SetFollowOffset(const glm::vec3& offset) { _followOffset = offset; }
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }

  /// The camera pose this shot wants now.
  CameraPose Pose() const;
  /// Grows each time a virtual camera becomes enabled; the latest wins priority ties.
  std::uint64_t ActivationOrder() const { return _activationOrder; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _priority = 10;                  ///< The highest priority among live shots takes the view, default 10.
  Ref<Transform> _follow;              ///< Transform to sit next to; none: stay at this object.
  Ref<Transform> _lookAt;              ///< Transform to aim at; none: keep this object's rotation.
  glm::vec3 _followOffset{0, 10, -8};  ///< From the followed position, world units, default (0, 10, -8).
  float _fieldOfView = 60.0f;          ///< Vertical, degrees (0.01 to 179, as the camera takes it), default 60.

  std::uint64_t _activationOrder = 0;
};

}  // namespace engine
