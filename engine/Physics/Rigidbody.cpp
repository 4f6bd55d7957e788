/*
 * Connects a component on the ground plane to a Box2D body managed by the physics world. Enabling
 * registers it with the world; disabling or destruction asks the world to remove it, and calls
 * that need a body check for one first. Linear values map world x and z to Box2D x and y, while
 * spin about world y changes sign both ways. Velocities are also stored here so they can be set
 * and read with no body present, whereas kinematic and freeze changes are handed to the world to
 * act on.
 */
#include "engine/Physics/Rigidbody.h"

#include <algorithm>
#include <array>
#include <string>

#include <box2d/box2d.h>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr float kMinMass = 1e-4f;
constexpr std::array<std::string_view, 4> kForceModeNames = {"Force", "Impulse", "VelocityChange", "Acceleration"};
}  // namespace

std::span<const std::string_view> EnumNames(ForceMode) { return kForceModeNames; }

Rigidbody::~Rigidbody() {
  if (_world) _world->RemoveBody(*this);
}

void Rigidbody::Load(FieldReader& r) {
  r.Field("_mass", _mass, Limit::Above(0));
  r.Field("_isKinematic", _isKinematic);
  r.Field("_drag", _drag);
  r.Field("_angularDrag", _angularDrag);
  r.Field("_freezeRotation", _freezeRotation);
}

void Rigidbody::OnEnable() {
  _world = &World().System<PhysicsWorld>();
  _world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (_world) _world->RemoveBody(*this);
}

// Box2D's y is the world's z; a positive yaw about y is a negative Box2D angle.

glm::vec3 Rigidbody::Velocity() const {
  if (!_body) return _velocity;
  if (_isKinematic) return _sweepVelocity;
  b2Vec2 v = _body->GetLinearVelocity();
  return {v.x, 0.0f, v.y};
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (_isKinematic) return;
  _velocity = {v.x, 0.0f, v.z};
  if (_body) _body->SetLinearVelocity(b2Vec2(v.x, v.z));
}

glm::vec3 Rigidbody::AngularVelocity() const {
  // A spin set with y = 2 is held as -2 in Box2D's sense and reads back here as 2.
  float w = _body ? _body->GetAngularVelocity() : _angularVelocity;
  return {0.0f, -w, 0.0f};
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (_isKinematic) return;
  _angularVelocity = -w.y;
  if (_body) _body->SetAngularVelocity(-w.y);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  _sweepVelocity = glm::vec3(0.0f);
  _sweeping = false;
  if (kinematic) {
    // The velocity setters ignore kinematic bodies, so old values left here could not be
    // overwritten through them until the body is dynamic again.
    _velocity = glm::vec3(0.0f);
    _angularVelocity = 0;
  }
  if (_world) _world->OnBodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated test so that NaN is refused along with zero and negatives.
  if (!(mass > 0)) {
    Log::Warning("Rigidbody mass must be above 0 (got " + std::to_string(mass) + "); the mass is unchanged.");
    return;
  }
  _mass = mass;
  ApplyMass();
}

void Rigidbody::SetDrag(float drag) {
  _drag = std::max(drag, 0.0f);
  if (_body) _body->SetLinearDamping(_drag);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  if (_freezeRotation == freeze) return;
  _freezeRotation = freeze;
  if (_world) _world->OnBodyChanged(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!_body || _isKinematic) return;
  b2Vec2 f(force.x, force.z);
  switch (mode) {
    case ForceMode::Force:
      _body->ApplyForceToCenter(f, true);
      break;
    case ForceMode::Acceleration:
      // Box2D divides a force by the mass, so multiplying first cancels it: at mass 2, an
      // acceleration of 3 becomes a force of 6 and still gives 3.
      _body->ApplyForceToCenter(_body->GetMass() * f, true);
      break;
    case ForceMode::Impulse:
      _body->ApplyLinearImpulseToCenter(f, true);
      break;
    case ForceMode::VelocityChange:
      _body->ApplyLinearImpulseToCenter(_body->GetMass() * f, true);
      break;
  }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!_body || _isKinematic || _freezeRotation) return;
  float t = -torque.y;
  switch (mode) {
    case ForceMode::Force:
      _body->ApplyTorque(t, true);
      break;
    case ForceMode::Acceleration:
      _body->ApplyTorque(_body->GetInertia() * t, true);
      break;
    case ForceMode::Impulse:
      _body->ApplyAngularImpulse(t, true);
      break;
    case ForceMode::VelocityChange:
      _body->ApplyAngularImpulse(_body->GetInertia() * t, true);
      break;
  }
}

void Rigidbody::MovePosition(const glm::vec3& position) { GetTransform().SetPosition(position); }

void Rigidbody::MoveRotation(const glm::quat& rotation) { GetTransform().SetRotation(rotation); }

void Rigidbody::ApplyMass() {
  if (!_body || _body->GetType() != b2_dynamicBody) return;
  // Fixtures carry density 1; keep their mass distribution and scale it to _mass. A body with no
  // solid fixture turns like a disc of radius 0.5.
  _body->ResetMassData();
  b2MassData md;
  _body->GetMassData(&md);
  float mass = std::max(_mass, kMinMass);
  if (md.mass > 0 && md.I > 0 && _body->GetFixtureList()) {
    // Inertia grows in proportion to mass for an unchanged shape: fixtures of mass 2 and inertia
    // 0.5, set to mass 6, get 1.5.
    md.I *= mass / md.mass;
  } else {
    md.center.SetZero();
    // A disc's inertia is half its mass times radius squared, 0.5 * 0.25 = 0.125 per kilogram, so
    // 80 kg gives 10.
    md.I = 0.125f * mass;
  }
  md.mass = mass;
  _body->SetMassData(&md);
}

}  // namespace engine
