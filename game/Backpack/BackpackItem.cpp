/*
 * Moves one item into, out of and between stacks and stores. Flights are coroutines that write the
 * transform each frame along a height curve, while jumps are tweens; `_moveRoutine` and
 * `_moveTween` hold whichever runs, and KillMovement stops both before the next starts. Add puts
 * the item in the backpack's list before its flight, because the flight reads its slot from the
 * list size. Each way out of a backpack goes through PreRemove, which updates the list, tells
 * listeners and stops the running movement.
 */
#include "game/Backpack/BackpackItem.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/Bounds.h"
#include "engine/Physics/Collider.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/Haptics.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Backpack/BackPackSettingsSO.h"
#include "game/Backpack/BackpackController.h"
#include "game/Backpack/DropZones/BaseWarehouse.h"

namespace game {

namespace {
constexpr float kModelSlideBack = 0.15f;  // seconds for the model to slide back to its origin on removal
constexpr float kRotateDuration = 0.25f;  // seconds of Rotate
constexpr float kJumpPower = 1.0f;        // height (m) of the store jumps

// The world box of one shape: its unit box corners through the shape's matrix.
engine::Bounds ShapeBounds(const engine::ShapeRenderer& shape) {
  const glm::mat4 m = shape.ShapeToWorldMatrix();
  const glm::vec3 half = shape.Size() * 0.5f;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // The three low bits of i pick the signs of x, y and z: i = 5 (binary 101) gives +x, -y, +z. All
  // eight corners are needed because rotation can make any of them the extreme one. A 1 × 2 × 1
  // shape turned 90° about z yields a box 2 wide and 1 high.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return engine::Bounds::FromMinMax(lo, hi);
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
}  // namespace

void BackpackItem::Load(engine::FieldReader& r) {
  r.Field("_size", _size);
  r.Field("_overrideSize", _overrideSize);
  r.Field("_targetForkLiftScale", _targetForkLiftScale);
  r.Field("CustomRot", CustomRot);
  r.Field("_collider", _collider);
}

void BackpackItem::Awake() {
  engine::Transform& tr = GetTransform();
  if (tr.ChildCount() > 0) {
    _child = tr.GetChild(0);
    _startScale = _child->LocalScale();
  }
  bool any = false;
  engine::Bounds merged;
  for (engine::ShapeRenderer* shape : GetGameObject().GetComponentsInChildren<engine::ShapeRenderer>(true)) {
    const engine::Bounds b = ShapeBounds(*shape);
    // Starts from the first shape's own box, so the default value of `merged` never counts toward
    // the size.
    if (!any)
      merged = b;
    else
      merged.Encapsulate(b);
    any = true;
  }
  // Only the height is measured; x and z stay 0. An item without shapes gets height 0.
  if (!_overrideSize) _size = glm::vec3(0, any ? merged.Size().y : 0.0f, 0);
}

engine::Transform* BackpackItem::Child() const { return _child.Get(); }

void BackpackItem::Init(ResourceType type) {
  Type = type;
  // Undoes the shrinking a RemoveFlight with scaleDown may have left on the model.
  if (_child) _child->SetLocalScale(_startScale);
}

// The item needs its own copy because SetArcKeys rewrites the key values for each flight, which
// must not reach the shared settings. The first curve is kept, even if a later backpack has other
// settings.
void BackpackItem::SetCurve(const BackpackController& backpack) {
  if (_hasCurve) return;
  static const BackPackSettingsSO kDefaults;
  _curve = backpack.Settings() ? backpack.Settings()->yCurve : kDefaults.yCurve;
  _hasCurve = true;
}

// Turns the curve into world heights for one flight: start, a peak 1 above the higher end, then
// the end. From 0.5 to 2 the keys become 0.5, 3 and 2; from 3 to 1 they become 3, 4 and 1. Key
// times stay as designed, and a curve with fewer than three keys is left unchanged.
void BackpackItem::SetArcKeys(float start, float end) {
  if (!_hasCurve) _curve = BackPackSettingsSO().yCurve, _hasCurve = true;
  if (_curve.Length() < 3) return;
  const float values[3] = {start, std::max(end, start) + 1, end};
  for (int i = 0; i < 3; ++i) {
    engine::Keyframe k = _curve[i];
    k.value = values[i];
    _curve.MoveKey(i, k);
  }
}

void BackpackItem::Show(bool shown) {
  if (GetGameObject().ActiveSelf() != shown) GetGameObject().SetActive(shown);
}

void BackpackItem::Detach() { GetTransform().SetParent(nullptr, true); }

void BackpackItem::StopRoutine() {
  if (_moveRoutine.IsRunning()) StopCoroutine(_moveRoutine);
  _moveRoutine = {};
}

// A flight stopped here never reaches its closing steps, so its callback and its OnAdded or
// OnRemoved event do not come.
void BackpackItem::KillMovement() {
  StopRoutine();
  _moveTween.Kill(false);
  _moveTween = {};
  Moving = false;
}

void BackpackItem::AddMoveTween(engine::Tween tween, bool setMoving) {
  // Must come before Moving is set, since it clears that flag.
  KillMovement();
  if (setMoving) {
    Moving = true;
    // The caller keeps OnComplete for itself: the end of the (single) loop clears Moving.
    engine::Ref<BackpackItem> self(this);
    tween.OnStepComplete([self, tween] {
      // The comparison keeps a tween that was since replaced from clearing the flag of its
      // successor.
      if (self && self->_moveTween == tween) self->Moving = false;
    });
  }
  _moveTween = tween;
}

// ---- into and out of a backpack ----

void BackpackItem::Add(BackpackController& backpack, std::function<void()> onComplete) {
  SetCurve(backpack);
  backpack.Items.push_back(engine::Ref<BackpackItem>(this));
  const int count = static_cast<int>(backpack.Items.size());
  if (backpack.IsPlayer()) {
    // Compares with the base capacity alone, so items held thanks to endless mode's addition are
    // not marked. With a base of 10 the tenth item is saved and the eleventh is not.
    if (backpack.BaseCapacity >= count) MarkAsSaved();
    engine::Haptics::Play(engine::HapticType::LightImpact);
  }
  backpack.OnItemAdded.Invoke();
  KillMovement();
  Show(true);
  _moveRoutine = StartCoroutine(AddFlight(engine::Ref<BackpackController>(&backpack), std::move(onComplete)));
}

engine::Routine BackpackItem::AddFlight(engine::Ref<BackpackController> backpack, std::function<void()> onComplete) {
  Moving = true;
  const int index = static_cast<int>(backpack->Items.size()) - 1;
  // Decided at launch: with capacity 10, an item at index 10 is the eleventh, so it flies in
  // visibly and is hidden on landing.
  const bool hideAtEnd = backpack->Capacity() < index + 1;
  engine::Transform& tr = GetTransform();
  const glm::vec3 startPos = tr.Position();
  const glm::quat startRot = tr.Rotation();
  const glm::vec3 startScale = tr.LocalScale();
  SetArcKeys(startPos.y, backpack->GetBackpackPosition(index).y);
  const float moveTime = backpack->MoveTime();

  float t = 0;
  while (t < 1) {
    co_await engine::EndOfFrame();
    // The backpack may vanish during the wait, so it is checked before each use.
    if (!backpack || !backpack->DownPoint()) co_return;
    t += engine::Time::DeltaTime() / moveTime;
    const float c = std::clamp(t, 0.0f, 1.0f);
    // Read anew each frame so that x and z follow a moving backpack. The height follows the arc
    // fixed at launch, and the local position set on landing brings the item exactly into its
    // slot.
    const glm::vec3 slot = backpack->GetBackpackPosition(index);
    tr.SetPosition(
        {startPos.x + (slot.x - startPos.x) * c, _curve.Evaluate(t), startPos.z + (slot.z - startPos.z) * c});
    tr.SetLocalScale(Lerp(startScale, _targetForkLiftScale, c));
    const glm::quat look = engine::quat::LookRotation(backpack->DownPoint()->Forward(), {0, 1, 0});
    tr.SetRotation(glm::slerp(startRot, look, std::clamp(t, 0.0f, 1.0f)));
  }

  // Parenting comes first, because the scale, position and rotation below are relative to
  // `_downPoint`.
  tr.SetParent(backpack->DownPoint(), true);
  tr.SetLocalScale(_targetForkLiftScale);
  tr.SetLocalPosition(backpack->GetBackpackLocalPosition(index));
  tr.SetLocalRotation(engine::quat::Euler(CustomRot));
  if (hideAtEnd)
    Show(false);
  else
    backpack->PlayEffect(*this);
  // The handle and flag are cleared before the callbacks, so a movement started from one of them
  // keeps its own.
  _moveRoutine = {};
  Moving = false;
  OnAdded.Invoke(Type);
  if (onComplete) onComplete();
}

// The shared first half of leaving a backpack. The item is erased before the event, so listeners
// already see the stack without it.
void BackpackItem::PreRemove(BackpackController& backpack) {
  const engine::Ref<BackpackItem> self(this);
  std::erase(backpack.Items, self);
  if (backpack.IsPlayer()) {
    Saved = false;
    engine::Haptics::Play(engine::HapticType::LightImpact);
  }
  backpack.OnItemRemoved.Invoke(Type);
  KillMovement();
}

void BackpackItem::Remove(BackpackController& backpack, const glm::vec3& end, const glm::quat& rot,
                          RemoveOptions options) {
  SetCurve(backpack);
  // Leaves the gap in the stack open: unlike RemoveAndDestroy and Throw, this does not call
  // RemoveSpaces.
  PreRemove(backpack);
  Show(true);
  _moveRoutine = StartCoroutine(RemoveFlight(end, rot, std::move(options), backpack.MoveTime()));
  // Runs on the model beside the flight and is not kept in `_moveTween`, so KillMovement does not
  // stop it.
  if (_child) engine::DoLocalMove(*_child, glm::vec3(0.0f), kModelSlideBack);
}

void BackpackItem::Remove(BackpackController& backpack, const glm::vec3& end, const glm::quat& rot,
                          bool destroyAtFinish, bool scaleDown, std::function<void()> onFinish, bool disableAtFinish,
                          float targetScale) {
  Remove(backpack, end, rot,
         {.destroyAtFinish = destroyAtFinish,
          .scaleDown = scaleDown,
          .onFinish = std::move(onFinish),
          .disableAtFinish = disableAtFinish,
          .targetScale = targetScale});
}

// Parameters are taken by value because the routine outlives the call that started it.
engine::Routine BackpackItem::RemoveFlight(glm::vec3 end, glm::quat rot, RemoveOptions options, float moveTime) {
  Moving = true;
  Detach();
  engine::Transform& tr = GetTransform();
  const glm::vec3 startPos = tr.Position();
  const glm::quat startRot = tr.Rotation();
  const glm::vec3 modelScale = _child ? _child->LocalScale() : glm::vec3(1.0f);
  // The scale applies to the model, not the item's root. With scale 2 and targetScale 0.25 it ends
  // at 0.5, passing 1.25 halfway.
  const glm::vec3 finishScale = modelScale * options.targetScale;
  SetArcKeys(startPos.y, end.y);

  float t = 0;
  while (t < 1) {
    co_await engine::EndOfFrame();
    t += engine::Time::DeltaTime() / moveTime;
    const float c = std::clamp(t, 0.0f, 1.0f);
    tr.SetPosition({startPos.x + (end.x - startPos.x) * c, _curve.Evaluate(t), startPos.z + (end.z - startPos.z) * c});
    tr.SetRotation(glm::slerp(startRot, rot, c));
    if (options.scaleDown && _child) _child->SetLocalScale(Lerp(modelScale, finishScale, c));
  }

  // The last step can overshoot t = 1, so the exact end pose is set here.
  tr.SetPosition(end);
  tr.SetRotation(rot);
  _moveRoutine = {};
  // Runs with the item at its end pose and still Moving; the flag drops just before OnRemoved.
  if (options.onFinish) options.onFinish();
  Moving = false;
  OnRemoved.Invoke(Type);
  if (options.destroyAtFinish)
    World().Destroy(&GetGameObject());
  else if (options.disableAtFinish)
    Show(false);
}

void BackpackItem::RemoveAndDestroy(BackpackController& backpack) {
  PreRemove(backpack);
  // Works only after PreRemove has taken the item off the list; otherwise its slot would still
  // count.
  backpack.RemoveSpaces();
  Detach();
  _moveRoutine = {};
  OnRemoved.Invoke(Type);
  World().Destroy(&GetGameObject());
}

// ---- physics ----

void BackpackItem::Throw(BackpackController* backpack, const glm::vec3& dir, float torque,
                         engine::ForceMode forceMode) {
  if (backpack) {
    PreRemove(*backpack);
    backpack->RemoveSpaces();
  }
  Detach();
  auto* rb = GetComponent<engine::Rigidbody>();
  if (!rb) {
    rb = &GetGameObject().AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
  }
  // Forces do not move a kinematic body, so this must precede AddTorque and AddForce.
  rb->SetKinematic(false);
  glm::vec3 spin = engine::Random::Of(*this).InsideUnitSphere();
  // A near-zero vector cannot be normalized without dividing by about zero, so it gives no spin.
  // Otherwise `torque` alone sets the strength.
  spin = glm::length(spin) < 0.00001f ? glm::vec3(0.0f) : glm::normalize(spin);
  rb->AddTorque(spin * torque);
  rb->AddForce(dir, forceMode);
}

void BackpackItem::AddRigidBody(bool f, bool kinematic) {
  auto* rb = GetComponent<engine::Rigidbody>();
  if (f) {
    if (!rb) rb = &GetGameObject().AddComponent<engine::Rigidbody>();
    rb->SetKinematic(kinematic);
    if (_collider) _collider->SetEnabled(true);
  } else {
    if (_collider) _collider->SetEnabled(false);
    if (rb) rb->World().Destroy(rb);
  }
}

// ---- moves ----

void BackpackItem::Rotate(const glm::vec3& rot) {
  _moveTween.Kill(false);
  _moveTween = engine::DoRotate(GetTransform(), rot, kRotateDuration);
}

engine::Sequence BackpackItem::MakeJump(const glm::vec3& endPos, const glm::vec3& endRot, float jumpTime) {
  engine::Transform& tr = GetTransform();
  engine::Sequence s = engine::MakeSequence();
  s.Append(engine::DoJump(tr, endPos, kJumpPower, 1, jumpTime));
  // Join runs the turn alongside the jump, so both end after jumpTime.
  s.Join(engine::DoRotate(tr, endRot, jumpTime));
  return s;
}

void BackpackItem::MoveToLastWarehouse(const glm::vec3& endPos, const glm::vec3& endRot, float jumpTime,
                                       bool disableAtFinish) {
  KillMovement();
  StopRoutine();
  Moving = true;
  engine::Ref<BackpackItem> self(this);
  engine::Sequence s = MakeJump(endPos, endRot, jumpTime);
  // Holds a Ref, not `this`, because the item may be destroyed before the jump ends.
  s.OnComplete([self, endPos, endRot, disableAtFinish] {
    if (!self) return;
    self->GetTransform().SetPosition(endPos);
    self->GetTransform().SetEulerAngles(endRot);
    self->_moveRoutine = {};
    self->Moving = false;
    if (disableAtFinish) self->Show(false);
  });
  AddMoveTween(s, true);
}

void BackpackItem::JumpDropTo(const glm::vec3& endPos, const glm::vec3& endRot, float jumpTime,
                              std::function<void()> onComplete) {
  StopRoutine();
  Moving = true;
  engine::Ref<BackpackItem> self(this);
  engine::Sequence s = MakeJump(endPos, endRot, jumpTime);
  s.OnComplete([self, endPos, endRot, onComplete = std::move(onComplete)] {
    if (!self) return;
    self->GetTransform().SetPosition(endPos);
    self->GetTransform().SetEulerAngles(endRot);
    self->_moveRoutine = {};
    self->Moving = false;
    // Called last, when the item is in place and no longer Moving, so it may start the next
    // movement.
    if (onComplete) onComplete();
  });
  AddMoveTween(s, true);
}

void BackpackItem::ReturnToLastWarehouse() {
  BaseWarehouse* store = LastWarehouse.Get();
  if (!store) {
    World().Destroy(&GetGameObject());
    return;
  }
  // The item must be free of its old movement and parent before the store places it. No backpack's
  // list is touched here, so a carried item has to be taken out first.
  KillMovement();
  Detach();
  store->Return(*this);
}

engine::Routine BackpackItem::MoveToTransform(engine::Transform& target, glm::quat targetRot, float moveTime,
                                              std::function<void()> onComplete) {
  // Started by the caller, so it may outlive this item or the target: both are checked each frame.
  const engine::Ref<BackpackItem> self(this);
  const engine::Ref<engine::Transform> goal(&target);
  Moving = true;
  const glm::vec3 startPos = GetTransform().Position();
  const glm::quat startRot = GetTransform().Rotation();
  // The end height is fixed at the start, while x and z track the target as it moves.
  SetArcKeys(startPos.y, target.Position().y);

  float t = 0;
  while (t < 1) {
    co_await engine::EndOfFrame();
    // After a wait nothing of the item may be touched before this check, hence the access through
    // `self` below.
    if (!self || !goal) co_return;
    t += engine::Time::DeltaTime() / moveTime;
    const float c = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 p = goal->Position();
    engine::Transform& tr = self->GetTransform();
    tr.SetPosition(
        {startPos.x + (p.x - startPos.x) * c, self->_curve.Evaluate(t), startPos.z + (p.z - startPos.z) * c});
    tr.SetRotation(glm::slerp(startRot, targetRot, c));
  }
  if (onComplete) onComplete();
}

}  // namespace game
