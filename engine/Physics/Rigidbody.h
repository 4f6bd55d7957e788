#pragma once
// A body moved by physics on the ground plane (world x, z; height and tilt are left alone).
// Dynamic bodies move by velocity and forces and are stopped by solid colliders; their pose is
// written back to the transform after each physics step. Kinematic bodies follow their
// transform (set it, or MovePosition): the world sweeps them to the new pose over the step, so
// they push dynamic bodies and enter triggers. Colliders on this object and on children without
// a Rigidbody of their own move with it.

#include <span>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

class b2Body;

namespace engine {

class PhysicsWorld;

/// How AddForce / AddTorque read their amount.
enum class ForceMode {
  Force,           ///< Newtons, spread over the next physics step (mass counts).
  Impulse,         ///< Newton-seconds, at once (mass counts).
  VelocityChange,  ///< Metres per second, at once (mass ignored).
  Acceleration,    ///< Metres per second squared over the next step (mass ignored).
};
std::span<const std::string_view> EnumNames(ForceMode);

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  void Load(FieldReader& r) override;

  /// Metres per second; y is ignored when set and reads 0. A kinematic body's velocity is the
  /// one it was swept with in the last step; setting it does nothing.
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& v);
  /// Radians per second about world y (positive turns +z towards +x, as a positive yaw does).
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);

  bool IsKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  float Mass() const { return _mass; }
  void SetMass(float mass);
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  bool FreezeRotation() const { return _freezeRotation; }
  void SetFreezeRotation(bool freeze);

  /// x and z used. No effect on kinematic bodies or while the object is inactive.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// About world y (only torque.y is used). No effect while rotation is frozen.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// Sets the transform; a kinematic body is swept there in the next step, a dynamic one moved.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void ApplyMass();  // after fixtures or mass changed

  float _mass = 1.0f;           ///< Kilograms, > 0. Default 1.
  bool _isKinematic = false;    ///< Moved by its transform, not by forces. Default false.
  float _drag = 0.0f;           ///< Linear damping, 1/s. Default 0.
  float _angularDrag = 0.05f;   ///< Angular damping, 1/s. Default 0.05.
  bool _freezeRotation = true;  ///< Physics never turns the body (characters). Default true.

  PhysicsWorld* _world = nullptr;      // set while registered
  b2Body* _body = nullptr;             // owned by the world
  glm::vec3 _velocity{0.0f};           // kept while there is no body
  float _angularVelocity = 0;          // Box2D sign, kept while there is no body
  glm::vec3 _sweepVelocity{0.0f};      // kinematic: velocity of the last sweep
  unsigned long long _syncedPose = 0;  // transform PoseVersion the body last matched
  bool _sweeping = false;
  bool _movedStraight = false;  // kinematic, put on its pose without a sweep this step (it collides with nothing)
  float _targetX = 0, _targetY = 0, _targetAngle = 0;  // kinematic sweep target, Box2D frame
  float _planeAngle = 0;                               // Box2D angle of the transform's rotation ...
  unsigned long long _planeAnglePose = 0;              // ... at this PoseVersion (0: none)
};

}  // namespace engine
