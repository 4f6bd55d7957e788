#include "game/Level/ActivationPlate.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Collider.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Input.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/UiTweens.h"
#include "game/Units/ILeader.h"
#include "game/Utils/PopTransform.h"

namespace game {

namespace {
constexpr float kBarShowDuration = 0.3f;  // seconds of `_barParent`'s show and hide
constexpr float kMaxReach = 2.0f;         // metres the trigger may grow toward the camera
constexpr float kReachTolerance = 0.01f;  // metres of change before the box is resized again

// Changes `value` toward `target` by at most `maxDelta`, never past it.
float MoveTowards(float value, float target, float maxDelta) {
  if (std::fabs(target - value) <= maxDelta) return target;
  return value + (target > value ? maxDelta : -maxDelta);
}
}  // namespace

void ActivationPlate::Load(engine::FieldReader& r) {
  r.Field("_bar", _bar);
  r.Field("_barParent", _barParent);
  r.Field("_activationTime", _activationTime);
  r.Field("_defaultFill", _defaultFill);
  r.Field("_redFill", _redFill);
  r.Field("_shouldPop", _shouldPop);
  r.Field("_exitOnTouch", _exitOnTouch);
  r.Field("_touchUpRequired", _touchUpRequired);
  r.Field("_popUpOnEnter", _popUpOnEnter);
  r.Field("_changeColorOnEnter", _changeColorOnEnter);
  r.Field("_targetColorOnEnter", _targetColorOnEnter);
  r.Field("_changeColorDuration", _changeColorDuration);
  r.Field("_onlyForPlayer", _onlyForPlayer);
  r.Field("_onlyForWorkers", _onlyForWorkers);
  r.Field("_checkForActivity", _checkForActivity);
  r.Field("_activityType", _activityType);
  r.Field("_checkForAllowedGms", _checkForAllowedGms);
  r.Field("_allowedGms", _allowedGms);
  r.Field("_allowContinuesActivation", _allowContinuesActivation);
  r.Field("_bodyHeight", _bodyHeight);
}

void ActivationPlate::Awake() {
  if (_bar) _initialColor = _bar->GetColor();
  SetFill(0);
  if (auto* box = GetComponent<engine::BoxCollider>(); box && box->IsTrigger()) {
    _trigger = engine::Ref<engine::BoxCollider>(box);
    _authoredSize = box->Size();
    _authoredCenter = box->Center();
  }
  ReachTowardCamera();
}

std::span<ActivationPlate* const> ActivationPlate::Enabled(const engine::Engine& engine) {
  return engine::EnabledSet<ActivationPlate>::Of(engine);
}

void ActivationPlate::OnEnable() { engine::EnabledSet<ActivationPlate>::Enable(this); }

void ActivationPlate::OnDisable() {
  engine::EnabledSet<ActivationPlate>::Disable(this);
  SetFill(0);
  _t = 0;
  _activated = false;
  _isIn = false;
  _activationStarted = false;
  // A collider that vanishes with the plate sends no leaving contact; a leader left in the set
  // would be refused by this plate for good once it is shown again.
  _leaders.clear();
}

void ActivationPlate::SetCustomFill(float percent) {
  _customFill = percent;
  if (_bar && !_defaultFill.empty() && !_redFill.empty()) _bar->SetSprite(percent > 0 ? _redFill : _defaultFill);
}

void ActivationPlate::ShowLeaders() const {
  for (ILeader* leader : Leaders()) {
    engine::Transform* point = leader->FollowPoint();
    engine::Transform* parent = point ? point->Parent() : nullptr;
    engine::Log::Info(parent ? parent->GetGameObject().GetName() : std::string("(no follow point parent)"));
  }
}

glm::vec2 ActivationPlate::Footprint() const {
  return _trigger ? glm::vec2(_authoredSize.x, _authoredSize.z) : glm::vec2(0.0f);
}

std::vector<ILeader*> ActivationPlate::Leaders() const {
  std::vector<ILeader*> out;
  for (const auto& l : _leaders)
    if (ILeader* leader = l.Get()) out.push_back(leader);
  return out;
}

bool ActivationPlate::Accepts(ILeader& leader, const engine::Collider& other) const {
  if (std::find(_leaders.begin(), _leaders.end(), RefTo(&leader)) != _leaders.end()) return false;
  const bool isPlayer = leader.IsPlayer();
  if (_onlyForPlayer && !isPlayer) return false;
  if (_onlyForWorkers && isPlayer) return false;
  if (_checkForActivity && !isPlayer && !leader.CanInteractWith(_activityType)) return false;
  if (!isPlayer && !InAuthoredBox(other)) return false;  // the strip toward the camera is the player's
  if (_checkForAllowedGms && !isPlayer) {
    const engine::GameObject* go = &other.GetGameObject();
    if (std::none_of(_allowedGms.begin(), _allowedGms.end(), [go](const auto& g) { return g.Get() == go; }))
      return false;
  }
  return true;
}

void ActivationPlate::OnTriggerStay(engine::Collider& other) {
  ILeader* leader = other.GetGameObject().GetComponent<ILeader>();
  if (!leader || !Accepts(*leader, other)) return;  // refused leaders are examined again next step

  _leaders.push_back(RefTo(leader));
  OnEntered.Invoke(*leader);
  if (_isIn) {
    // The bar is full already: the newcomer is activated at once. Otherwise a leader that steps
    // on while another one holds the plate activated would wait there for good, and with two
    // leaders taking turns the plate never empties to start again (see docs/decisions.md).
    if (_activated && !_allowContinuesActivation) OnActivated.Invoke(*leader);
    return;
  }
  _isIn = true;
  if (_popUpOnEnter && _barParent) _barParent->Pop(true);
  if (_changeColorOnEnter) TweenColor(_targetColorOnEnter);
}

void ActivationPlate::OnTriggerExit(engine::Collider& other) {
  ILeader* leader = other.GetGameObject().GetComponent<ILeader>();
  if (!leader) return;
  const engine::Ref<ILeader> ref = RefTo(leader);
  std::erase_if(_leaders, [&ref](const engine::Ref<ILeader>& l) { return l == ref; });
  // After a touch exit the plate is not occupied but still holds the player: stepping off
  // forgets it quietly, so stepping on again is a new entry.
  if (!_isIn) return;
  // A leader that was never accepted still reports leaving; removing it changed nothing.
  OnLeaderLeaved.Invoke(*leader);
  DropDestroyedLeaders();
  if (_leaders.empty() && _isIn) Exit();
}

void ActivationPlate::Exit() {
  _isIn = false;
  _activationStarted = false;
  OnLeaved.Invoke();
  if (_activated) {
    _t = 0;
    SetFill(0);
  }
  _activated = false;
  if (_shouldPop && _barParent) _barParent->Show(false, false, {}, kBarShowDuration);
  if (_popUpOnEnter && _barParent) _barParent->Pop(false);
  if (_changeColorOnEnter) TweenColor(_initialColor);
  // A touch exit keeps `_leaders`: the player must step off and on again to use the plate.
}

bool ActivationPlate::IsTouchUp() const {
  if (!_touchUpRequired) return true;
  if (_leaders.size() != 1) return true;
  ILeader* only = _leaders.front().Get();
  return !(only && only->IsPlayer() && engine::Input::IsPointerHeld());
}

void ActivationPlate::RaiseActivated() {
  for (const engine::Ref<ILeader>& ref : std::vector<engine::Ref<ILeader>>(_leaders)) {
    if (!_isIn) return;  // a subscriber exited or disabled the plate: nobody is on it any more
    if (ILeader* leader = ref.Get()) OnActivated.Invoke(*leader);
  }
}

void ActivationPlate::Update() {
  ReachTowardCamera();
  // A leader destroyed while on the plate sends no leaving contact.
  if (_isIn) {
    DropDestroyedLeaders();
    if (_leaders.empty()) Exit();
  }
  const float dt = engine::Time::DeltaTime();

  if (_allowContinuesActivation && _activated) RaiseActivated();

  if (_isIn && !IsTouchUp()) {
    if (_exitOnTouch && _activated) Exit();
    return;  // the fill holds still while the player holds the screen
  }

  if (CanActivate) {
    _t = MoveTowards(_t, _isIn ? _activationTime : 0.0f, dt);
    // With no fill time the bar shows full once activated and empty otherwise.
    SetFill(_activationTime > 0 ? _t / _activationTime : (_activated ? 1.0f : 0.0f));
  } else if (_customFill > 0) {
    _t = MoveTowards(_t, _isIn ? _customFill : 0.0f, 2 * dt);
    SetFill(_t);
    if (_isIn && IsTouchUp() && !_activationStarted) {
      _activationStarted = true;
      OnActivationStarted.Invoke();
    }
    return;
  }

  if (!_isIn) {
    // On top of the CanActivate drain above: an empty plate drains by up to three frame times
    // and the bar ends the frame showing `_t` itself.
    _t = MoveTowards(_t, 0.0f, 2 * dt);
    SetFill(_t);
    return;
  }

  if (!IsTouchUp()) return;
  if (!_activationStarted) {
    _activationStarted = true;
    OnActivationStarted.Invoke();
  }
  if (_activated || !_isIn) return;
  if ((_t >= _activationTime || _activationTime == 0) && CanActivate) {
    // Marked first: a subscriber may exit or disable the plate, which clears it again.
    _activated = true;
    if (_activationTime == 0) SetFill(1);
    RaiseActivated();
    if (_activated && _shouldPop && _barParent) _barParent->Show(true, false, {}, kBarShowDuration);
  }
}

void ActivationPlate::SetFill(float fill) {
  if (_bar) _bar->SetFillAmount(fill);
}

void ActivationPlate::TweenColor(const engine::Color& color) {
  if (!_bar) return;
  _changeColorTween.Kill();
  _changeColorTween = engine::DoColor(*_bar, color, _changeColorDuration);
}

// From the game's high camera a standing character is drawn over the ground beyond its feet: its
// body hides the near part of a plate while its feet are still short of it, and a player who sees
// itself on the plate must be on it. So the trigger box grows on the camera's side by the strip in
// which the player's feet stand while its body up to `_bodyHeight` is drawn over the plate's near
// edge. A point at height h above feet at ground distance d from under the camera is drawn over
// the ground at d * H / (H - h) (H: the camera's height), k * d beyond the feet with
// k = h / (H - h); d is taken where the camera looks (where it keeps the player it follows), so
// the strip stays the same wherever the camera is, also while it shows something far away. The
// far side and the sides keep their edges; only the player is taken in the strip (workers walk
// by plates, and keep to the box as authored, see Accepts).
void ActivationPlate::ReachTowardCamera() {
  if (!_trigger) return;
  glm::vec3 grow(0.0f);  // local offset of the near edge, toward the camera
  const engine::Camera* camera = _bodyHeight > 0 ? engine::Camera::Main() : nullptr;
  if (camera) {
    const glm::mat4& toWorld = GetTransform().LocalToWorldMatrix();
    const glm::vec3 centre = glm::vec3(toWorld * glm::vec4(_authoredCenter, 1.0f));
    const engine::Transform& view = camera->GetTransform();
    const glm::vec3 forward = view.Forward();
    const glm::vec2 flat(forward.x, forward.z);
    const float along = glm::length(flat), above = view.Position().y - centre.y;
    if (along > 1e-3f && forward.y < -1e-3f && above > _bodyHeight + 0.1f) {
      const glm::vec2 dir = flat / along;
      const float distance = above * along / -forward.y;  // from under the camera to where it looks
      const float reach = std::min(kMaxReach, _bodyHeight / (above - _bodyHeight) * distance);
      const glm::vec3 toward(-dir.x * reach, 0.0f, -dir.y * reach);
      grow = glm::vec3(GetTransform().WorldToLocalMatrix() * glm::vec4(toward, 0.0f));
      grow.y = 0;
    }
  }
  const glm::vec3 size = _authoredSize + glm::abs(grow), center = _authoredCenter + 0.5f * grow;
  engine::BoxCollider& box = *_trigger;
  const glm::vec3 ds = glm::abs(box.Size() - size), dc = glm::abs(box.Center() - center);
  if (std::max({ds.x, ds.z, dc.x, dc.z}) < kReachTolerance) return;
  box.SetSize(size);
  box.SetCenter(center);
}

// Whether `other`'s footprint reaches into the trigger box as authored (a circle, or a box taken
// by its half diagonal, against the box grown by that radius).
bool ActivationPlate::InAuthoredBox(const engine::Collider& other) const {
  if (!_trigger) return true;
  const engine::detail::PlaneShape shape = other.GroundShape();
  const float radius = shape.isCircle ? shape.radius : glm::length(shape.halfExtents);
  const glm::vec3 at =
      glm::vec3(GetTransform().WorldToLocalMatrix() * glm::vec4(shape.center.x, 0.0f, shape.center.y, 1.0f)) -
      _authoredCenter;
  const glm::vec3 scale = glm::abs(GetTransform().LossyScale());
  const float local = radius / std::max(1e-4f, std::min(scale.x, scale.z));  // the radius in the box's units
  return std::abs(at.x) <= 0.5f * _authoredSize.x + local && std::abs(at.z) <= 0.5f * _authoredSize.z + local;
}

void ActivationPlate::DropDestroyedLeaders() {
  std::erase_if(_leaders, [](const engine::Ref<ILeader>& l) { return !l.IsAlive(); });
}

}  // namespace game
