#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Axes: x right, y up, z forward (left-handed). Euler angles in degrees, applied z, x, then y.
// World values are computed from the parent chain and cached until something above changes.

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class Transform final : public Component {
 public:
  glm::vec3 Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// World scale, ignoring rotation-induced shear.
  glm::vec3 LossyScale() const;

  const glm::vec3& LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  /// Turns the object so its forward is `f` (up stays world up where possible).
  void SetForward(const glm::vec3& f);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  void Rotate(const glm::vec3& eulerDegrees);  // in local space

  const glm::mat4& LocalToWorldMatrix() const {
    if (_dirty) MakeWorld();
    return _world;
  }
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

  Transform* Parent() const { return _parent; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
  /// A null parent makes the object a root of its scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  Transform& Root();

  /// Bumped whenever this transform's world pose may have changed (for systems that mirror it).
  unsigned long long PoseVersion() const {
    // A version is read off a made matrix: a move above then reaches this transform (see MarkDirty).
    if (_dirty) MakeWorld();
    return _poseVersion;
  }
  /// Bumped whenever this transform or one above it is re-parented (what is above it changed).
  unsigned long long HierarchyVersion() const { return _hierarchyVersion; }

 private:
  friend class GameObject;
  friend class Engine;
  Transform() = default;
  void MarkDirty();
  void MakeWorld() const;
  void DetachFromParent();

  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1, 0, 0, 0};
  glm::vec3 _localScale{1.0f};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;

  mutable glm::mat4 _world{1.0f};
  mutable bool _dirty = true;
  // The inverse of _world, made when first asked after a move: children placed in world space
  // (a walking character's parts, carried items) ask for it once per placement.
  mutable glm::mat4 _worldInverse{1.0f};
  mutable bool _inverseDirty = true;
  unsigned long long _poseVersion = 1;
  unsigned long long _hierarchyVersion = 1;
};

/// Quaternion helpers in the engine's convention.
namespace quat {
glm::quat Euler(const glm::vec3& degrees);  // z, then x, then y
glm::vec3 ToEuler(const glm::quat& q);      // degrees in [0, 360)
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
float Angle(const glm::quat& a, const glm::quat& b);  // degrees
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
}  // namespace quat

}  // namespace engine
