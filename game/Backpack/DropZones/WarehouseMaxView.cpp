/*
 * Turns events of the watched store into scale changes of this object's transform: additions may
 * show the marker, a removal or a capacity change may hide it. The _visible flag gates both
 * directions, so further additions while the store is full do not restart the animation. Show and
 * Hide both kill the running tweens first, because the pulse loops without end and would fight the
 * next animation.
 */
#include "game/Backpack/DropZones/WarehouseMaxView.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Backpack/DropZones/Warehouse.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

namespace {
constexpr float kShowDuration = 1.0f;  // seconds per pulse swing while full
constexpr float kHideDuration = 0.3f;  // seconds of the pop away
constexpr float kGrowDuration = 0.3f;  // seconds to grow in before pulsing
constexpr float kPulseScale = 1.25f;
constexpr float kPopDownOvershoot = 1.1f;
}  // namespace

void WarehouseMaxView::Load(engine::FieldReader& r) { r.Field("_warehouse", _warehouse); }

void WarehouseMaxView::Awake() {
  _visible = false;
  // Scale zero is the hidden state; the object stays active, and Show grows it from here.
  GetTransform().SetLocalScale(glm::vec3(0.0f));
  if (!_warehouse) return;
  _addedConnection = _warehouse->OnItemAdded.Subscribe(this, &WarehouseMaxView::OnAdded);
  _factoryConnection = _warehouse->OnAddedFromFactory.Subscribe(this, [this] { OnAdded(); });
  _updatedConnection = _warehouse->OnUpdated.Subscribe(this, &WarehouseMaxView::OnCapacityChanged);
  _removedConnection = _warehouse->OnItemRemoved.Subscribe(this, &WarehouseMaxView::OnRemoved);
}

void WarehouseMaxView::OnAdded() {
  if (!_visible && _warehouse && !_warehouse->CanAdd()) Show(kShowDuration);
}

void WarehouseMaxView::OnCapacityChanged() {
  if (_visible && _warehouse && _warehouse->CanAdd()) Hide(kHideDuration);
}

void WarehouseMaxView::OnRemoved() {
  if (_visible) Hide(kHideDuration);
}

void WarehouseMaxView::Show(float duration) {
  _visible = true;
  engine::Transform& tr = GetTransform();
  engine::KillTweensOf(&tr);
  engine::Ref<engine::Transform> self(&tr);
  // The pulse starts only after the growth, then swings between 1 and 1.25 until Hide kills it.
  // The Ref is tested because the transform may be gone by then.
  engine::DoScale(tr, 1.0f, kGrowDuration).OnComplete([self, duration] {
    if (self)
      engine::DoScale(*self, kPulseScale, duration)
          .SetEase(engine::Ease::InOutQuad)
          .SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void WarehouseMaxView::Hide(float duration) {
  _visible = false;
  engine::Transform& tr = GetTransform();
  engine::KillTweensOf(&tr);
  TweenExtensions::DoPopDown(tr, duration, kPopDownOvershoot);
}

}  // namespace game
