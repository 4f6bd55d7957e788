/*
 * Keeps a collider registered with the physics world while it is enabled, and counts shape edits
 * so the world can compare versions and refresh only what changed.
 */
#include "engine/Physics/Collider.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Physics/PhysicsWorld.h"
#include "engine/Physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has unregistered already; this covers a collider torn down without it.
  if (_world) _world->RemoveCollider(*this);
}

void Collider::Load(FieldReader& r) {
  r.Field("_isTrigger", _isTrigger);
  r.Field("_center", _center);
  MarkShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
  // Setting the same value again must not raise the version, or the world would refresh an
  // unchanged shape.
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  MarkShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  _center = center;
  MarkShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (const GameObject* go = &GetGameObject(); go; go = go->ParentObject())
    for (Rigidbody* rb : go->GetComponents<Rigidbody>())
      if (rb->IsEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  _world = &World().System<PhysicsWorld>();
  _world->AddCollider(*this);
}

void Collider::OnDisable() {
  // RemoveCollider clears _world, so the destructor then has nothing left to unregister.
  if (_world) _world->RemoveCollider(*this);
}

}  // namespace engine
