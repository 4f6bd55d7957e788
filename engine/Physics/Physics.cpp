/*
 * Forwards ground-plane queries to the current engine's PhysicsWorld and registers the four
 * physics component types under their content names. The query holds no state of its own.
 */
#include "engine/Physics/Physics.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Core/Engine.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/CapsuleCollider.h"
#include "engine/Physics/PhysicsWorld.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/SphereCollider.h"

namespace engine {

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, bool includeTriggers) {
  Engine* engine = Engine::TryCurrent();
  PhysicsWorld* world = engine ? engine->FindSystem<PhysicsWorld>() : nullptr;
  // With no current engine or no physics world the answer is an empty list, not an error.
  if (!world) return {};
  return world->OverlapCircle(center, radius, includeTriggers);
}

void RegisterPhysicsTypes(ComponentRegistry& registry) {
  registry.RegisterComponent<BoxCollider>("BoxCollider");
  registry.RegisterComponent<SphereCollider>("SphereCollider");
  registry.RegisterComponent<CapsuleCollider>("CapsuleCollider");
  registry.RegisterComponent<Rigidbody>("Rigidbody");
}

}  // namespace engine
