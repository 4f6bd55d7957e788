#pragma once
// The physics of the ground plane: a Box2D world where world (x, z) is Box2D (x, y), with no
// gravity. Created on first use by the colliders and bodies (Engine::System<PhysicsWorld>()).
//
// Each physics step (FixedStep), in order:
//   1. transforms moved since the last step are pushed into Box2D: static colliders move,
//      kinematic bodies are swept to their transform's pose, dynamic bodies are teleported;
//      colliders that were re-parented, scaled or changed are rebuilt on the right body;
//   2. Box2D steps;
//   3. dynamic bodies' poses are written back to their transforms (x, z and yaw);
//   4. trigger overlaps are found from the colliders' shapes as they are now and dispatched:
//      every Exit, then every Enter, then every Stay, each in order of the pair's collider
//      instance ids.
//
// Trigger rules: a pair is a trigger pair when at least one collider is a trigger and at least
// one has an attached Rigidbody (kinematic counts), and they are not on the same body. Enter
// comes in the first step they overlap, Stay in each later step while they do, Exit in the step
// they stop. Each side's object gets the call with the other collider, and so does the object of
// its Rigidbody when that is a parent. A collider that is disabled, deactivated or destroyed
// leaves its pairs silently (no Exit); enabled again while overlapping it enters again. Only
// enabled components of active objects are called; handlers run outside Box2D and may create,
// destroy, enable or disable anything.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Engine.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
 public:
  /// Most pairs of overlapping colliders on two bodies, one of them dynamic, that a step solves.
  /// Box2D sizes its solver buffers in 32-bit bytes and crashes past about 13 million contacts
  /// (some 5,000 dynamic bodies piled on one spot); with more candidate pairs than this the step
  /// is not solved (bodies stand still, logged once) until they part.
  static constexpr int kMaxContactPairs = 1'000'000;
  /// Most overlapping trigger pairs reported in one step; the rest wait (logged once).
  static constexpr int kMaxTriggerPairs = 1'000'000;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;

  /// Colliders whose footprint overlaps the circle of `radius` round `center` (y ignored), in
  /// instance id order, from the transforms as they are now.
  std::vector<Collider*> OverlapCircle(const glm::vec3& center, float radius, bool includeTriggers = true);

  // Called by Collider and Rigidbody as they are enabled and disabled.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  /// A body's type, mass or rotation freedom changed: colliders are re-examined at the next step.
  void OnBodyChanged(Rigidbody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
