#include "game/Backpack/BackpackItem.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Collider.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/DropZones/BaseWarehouse.h"

namespace game {

void BackpackItem::Load(engine::FieldReader& r) {
  r.Field("_size", _size);
  r.Field("_overrideSize", _overrideSize);
  r.Field("_targetForkLiftScale", _targetForkLiftScale);
  r.Field("CustomRot", CustomRot);
  r.Field("_collider", _collider);
}

void BackpackItem::Awake() {}
void BackpackItem::Init(ResourceType type) { Type = type; }
void BackpackItem::Add(BackpackController&, std::function<void()>) {}
void BackpackItem::Remove(BackpackController&, const glm::vec3&, const glm::quat&, bool, bool, std::function<void()>, bool,
                          float) {}
void BackpackItem::RemoveAndDestroy(BackpackController&) {}
void BackpackItem::Throw(BackpackController*, const glm::vec3&, float, engine::ForceMode) {}
void BackpackItem::AddRigidBody(bool, bool) {}
void BackpackItem::Rotate(const glm::vec3&) {}
void BackpackItem::MoveToLastWarehouse(const glm::vec3&, const glm::vec3&, float, bool) {}
void BackpackItem::JumpDropTo(const glm::vec3&, const glm::vec3&, float, std::function<void()>) {}
void BackpackItem::ReturnToLastWarehouse() {}
engine::Routine BackpackItem::MoveToTransform(engine::Transform&, glm::quat, float, std::function<void()>) { co_return; }
void BackpackItem::AddMoveTween(engine::Tween tween, bool) { _moveTween = tween; }
void BackpackItem::KillMovement() {}
void BackpackItem::SetCurve(const BackpackController&) {}
engine::Transform* BackpackItem::Child() const { return _child.Get(); }

}  // namespace game
