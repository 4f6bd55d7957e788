#pragma once
// One item that is carried, stored and thrown: a model (its first child) that flies into a
// backpack's stack, out of it, to a point, or jumps into a store slot. Only one movement runs
// at a time: every new movement stops the last. Measures its stacking size on creation from its
// renderers. Raises OnAdded when a flight into a backpack ends and OnRemoved when one out of it
// ends (and on RemoveAndDestroy).

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Services/AnimationCurve.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/GameTypes.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class BackpackController;
class BaseWarehouse;

class BackpackItem : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// Sets the kind and gives the model back its scale from creation.
  void Init(ResourceType type);
  /// Appends the item to `backpack`'s stack and flies it into its slot; `onComplete` when it lands.
  virtual void Add(BackpackController& backpack, std::function<void()> onComplete = {});
  /// What becomes of an item flown out of a backpack (Remove); by default it lands as it is.
  struct RemoveOptions {
    bool destroyAtFinish = false;      ///< Destroys the item when it lands.
    bool scaleDown = false;            ///< Shrinks the model on the way, to its scale × `targetScale`.
    std::function<void()> onFinish{};  ///< Called when it lands, before OnRemoved; optional.
    bool disableAtFinish = false;      ///< Hides the item when it lands (unless it is destroyed).
    float targetScale = 0;             ///< The model's end scale factor with `scaleDown`. Default 0.
  };
  /// Takes the item out of `backpack` and flies it to `end`, turning to `rot`. At the end:
  /// `onFinish`, OnRemoved, then destroyed or hidden as the options say.
  void Remove(BackpackController& backpack, const glm::vec3& end, const glm::quat& rot, RemoveOptions options);
  /// The same with the options in order.
  void Remove(BackpackController& backpack, const glm::vec3& end, const glm::quat& rot, bool destroyAtFinish,
              bool scaleDown, std::function<void()> onFinish = {}, bool disableAtFinish = false, float targetScale = 0);
  /// Takes the item out of `backpack`, re-stacks it, raises OnRemoved and destroys the item.
  void RemoveAndDestroy(BackpackController& backpack);
  /// Takes the item out of `backpack` (when given) and throws it with a random spin.
  void Throw(BackpackController* backpack, const glm::vec3& dir, float torque,
             engine::ForceMode forceMode = engine::ForceMode::Impulse);
  /// With `f`: a rigid body (kinematic or not) and the collider on; else both off.
  void AddRigidBody(bool f, bool kinematic);
  /// Turns to `rot` (Euler degrees) over 0.25 s.
  void Rotate(const glm::vec3& rot);
  /// Jumps back into the store it was taken from (see BaseWarehouse::Return).
  void MoveToLastWarehouse(const glm::vec3& endPos, const glm::vec3& endRot, float jumpTime, bool disableAtFinish);
  /// Jumps to `endPos`, turning to `endRot` (Euler degrees); `onComplete` at the end.
  void JumpDropTo(const glm::vec3& endPos, const glm::vec3& endRot, float jumpTime,
                  std::function<void()> onComplete = {});
  /// Hands the item back to LastWarehouse; destroys it when it came from none.
  void ReturnToLastWarehouse();
  /// A routine for the caller to start: an arc to `target`, turning to `targetRot`. Leaves
  /// Moving set.
  engine::Routine MoveToTransform(engine::Transform& target, glm::quat targetRot, float moveTime,
                                  std::function<void()> onComplete = {});
  /// Stops the last movement and keeps `tween` as the item's movement; with `setMoving` the item
  /// is Moving until it completes.
  void AddMoveTween(engine::Tween tween, bool setMoving);
  /// Stops the flight routine and kills the movement tween (without completing it); not Moving.
  void KillMovement();
  /// Makes the item's own copy of `backpack`'s arc curve (once).
  void SetCurve(const BackpackController& backpack);
  void MarkAsSaved() { Saved = true; }

  const glm::vec3& Size() const { return _size; }
  engine::Transform* Child() const;
  const glm::vec3& StartScale() const { return _startScale; }
  const engine::Tween& MoveTween() const { return _moveTween; }

  ResourceType Type = ResourceType::Money;   ///< Set by Init.
  glm::vec3 CustomRot{0.0f};                 ///< Local rotation (Euler degrees) while carried. Default 0.
  engine::Ref<BaseWarehouse> LastWarehouse;  ///< The store the item was last taken from.
  bool Saved = false;                        ///< Counted in the player's base load.
  bool Moving = false;                       ///< A flight or a Moving tween runs.

  engine::Event<ResourceType> OnAdded;
  engine::Event<ResourceType> OnRemoved;

 protected:
  void Awake() override;

 private:
  friend class BackpackController;
  engine::Routine AddFlight(engine::Ref<BackpackController> backpack, std::function<void()> onComplete);
  engine::Routine RemoveFlight(glm::vec3 end, glm::quat rot, RemoveOptions options, float moveTime);
  void PreRemove(BackpackController& backpack);
  void Show(bool shown);
  void Detach();
  void StopRoutine();
  void SetArcKeys(float start, float end);
  engine::Sequence MakeJump(const glm::vec3& endPos, const glm::vec3& endRot, float jumpTime);

  glm::vec3 _size{0.0f};       ///< Extent used for stacking (y: height); measured on creation unless `_overrideSize`.
  bool _overrideSize = false;  ///< Keep the designer's `_size`.
  glm::vec3 _targetForkLiftScale{1.0f};     ///< Local scale while carried. Default 1.
  engine::Ref<engine::Collider> _collider;  ///< Enabled when the item gets a rigid body; optional.

  engine::Ref<engine::Transform> _child;  // the model: the first child, found on creation
  engine::AnimationCurve _curve;          // own copy of the settings' arc
  bool _hasCurve = false;
  engine::RoutineHandle _moveRoutine;
  engine::Tween _moveTween;
  glm::vec3 _startScale{1.0f};
};

}  // namespace game
