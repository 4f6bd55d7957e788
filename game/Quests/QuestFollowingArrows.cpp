/*
 * Keeps a pool of arrows and lays it along a navigation path each frame. Step announcements and
 * balance changes both end in CheckState, which decides `_isEnabled`; Update then either counts
 * the step's delay down or calls Draw. Draw turns the path into evenly spaced points, gives pool
 * entry k the point k + 1 and hides the entries left over. Arrows are popped down and reused by
 * index, not destroyed, so the pool only grows.
 */
#include "game/Quests/QuestFollowingArrows.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMesh.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestGuidance.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Units/Player.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

namespace {
// Stops at `to` instead of passing it: a 0.5 trim on a 0.3 long segment lands on the neighbouring
// corner. The tiny-length test keeps the division away from zero.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float distance) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  return length <= distance || length < 1e-6f ? to : from + d / length * distance;
}
}  // namespace

// ---- one arrow --------------------------------------------------------------------------

void QuestFollowingArrow::Awake() {
  // The scale must be read before it is zeroed, because Show pops back up to it.
  _initialScale = GetTransform().LocalScale();
  GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void QuestFollowingArrow::InitEffect(engine::ParticleSystem* effect, const glm::vec3& effectOffset) {
  _effect = effect;
  _effectOffset = effectOffset;
}

void QuestFollowingArrow::Show() {
  // Draw calls this every frame for each arrow in use, so without the guard the pop would restart
  // each time.
  if (_isShowing) return;
  _isShowing = true;
  _isHiding = false;
  guidance::PopUp(GetTransform(), _initialScale);
}

void QuestFollowingArrow::Hide() {
  // The flag stays set after the pop has ended, so repeated HideFrom calls do nothing. It also
  // starts set, so warmed-up arrows that were not shown yet leave no puff.
  if (_isHiding) return;
  _isHiding = true;
  _isShowing = false;
  // The callback runs later and goes through a Ref, since the arrow may be gone by then.
  TweenExtensions::DoPopDown(GetTransform(), 0.3f, 1.1f, [self = engine::Ref<QuestFollowingArrow>(this)] {
    QuestFollowingArrow* me = self.Get();
    engine::ParticleSystem* effect = me ? me->_effect.Get() : nullptr;
    if (effect) effect->PlayAt(me->GetTransform().Position() + me->_effectOffset);
  });
}

// ---- the trail --------------------------------------------------------------------------

void QuestFollowingArrows::Load(engine::FieldReader& r) {
  r.Field("_player", _player);
  r.Field("_arrow", _arrow);
  r.Field("_height", _height);
  r.Field("_rotOffset", _rotOffset);
  r.Field("_offsetFromPlayer", _offsetFromPlayer);
  r.Field("_offsetFromTarget", _offsetFromTarget);
  // Must stay above zero: Draw's spacing loop advances by this value and would not end otherwise.
  r.Field("_distanceBetweenArrows", _distanceBetweenArrows, engine::Limit::Above(0));
  r.Field("_warmupAmount", _warmupAmount, engine::Limit::AtLeast(0));
  r.Field("_hideEffect", _hideEffect);
  r.Field("_effectOffset", _effectOffset);
  r.Field("_questUpdatedEvent", _questUpdatedEvent);
  r.Field("_money", _money);
  r.Field("_questsControllerRef", _questsControllerRef);
  r.Field("_speed", _speed);
}

void QuestFollowingArrows::Awake() {
  if (_money) _moneyConnection = _money->OnValueChanged.Subscribe(this, [this] { OnMoneyChanged(); });
  if (_questUpdatedEvent)
    _updatedConnection = _questUpdatedEvent->Subscribe(this, &QuestFollowingArrows::OnQuestUpdated);
  _points.reserve(100);
  if (!_arrow) {
    engine::Log::Error(GetGameObject().GetName() + ": QuestFollowingArrows has no _arrow template; no trail is drawn");
    return;
  }
  for (int i = 0; i < _warmupAmount; ++i)
    if (QuestFollowingArrow* arrow = MakeArrow()) arrow->GetGameObject().SetActive(false);
}

QuestFollowingArrow* QuestFollowingArrows::MakeArrow() {
  if (!_arrow) return nullptr;
  auto* arrow = engine::Instantiate<QuestFollowingArrow>(*_arrow, &GetTransform());
  if (!arrow) {
    engine::Log::Error(GetGameObject().GetName() + ": the _arrow template has no QuestFollowingArrow");
    // Dropping the template makes later calls stop at the check above, so the error is logged
    // once.
    _arrow = nullptr;
    return nullptr;
  }
  arrow->InitEffect(_hideEffect.Get(), _effectOffset);
  _active.emplace_back(arrow);
  return arrow;
}

QuestFollowingArrow* QuestFollowingArrows::ArrowAt(std::size_t index) {
  while (_active.size() <= index)
    if (!MakeArrow()) return nullptr;
  return _active[index].Get();
}

void QuestFollowingArrows::OnQuestUpdated(Quest* /*quest*/, QuestData* step) {
  _questData = step;
  // Set before the check below, which reads it. A null step gives no delay and fails the arrow
  // rules, so the trail hides.
  _delay = step ? step->BeforeDelay : 0.0f;
  OnMoneyChanged();
}

void QuestFollowingArrows::OnMoneyChanged() {
  QuestsController* controller = guidance::Controller(_questsControllerRef);
  _hasEnoughMoney = controller && controller->HasEnoughMoneyForQuest();
  CheckState();
}

void QuestFollowingArrows::CheckState() {
  const bool wanted = _hasEnoughMoney && guidance::HeroArrowRulesHold(_questData);
  // During the delay the trail stays hidden whatever the rules say; Update calls this again when
  // the time is up.
  if (_delay > 0) {
    _isEnabled = false;
    HideFrom(0);
    return;
  }
  // Turning on needs no further work here, as Draw shows the arrows on the next Update.
  if (_isEnabled == wanted) return;
  _isEnabled = wanted;
  if (!wanted) HideFrom(0);
}

void QuestFollowingArrows::Update() {
  if (_delay > 0) {
    _delay -= engine::Time::DeltaTime();
    if (_delay <= 0) {
      _delay = 0;
      CheckState();
    }
    return;
  }
  Draw();
}

void QuestFollowingArrows::HideFrom(std::size_t first) {
  for (std::size_t i = first; i < _active.size(); ++i)
    if (QuestFollowingArrow* arrow = _active[i].Get()) arrow->Hide();
}

void QuestFollowingArrows::Draw() {
  const Player* player = _player ? _player->Instance() : nullptr;
  if (!_isEnabled || !player) return;
  engine::Transform* target = _questData ? _questData->Target.Get() : nullptr;
  if (!target) {
    // Stays off until CheckState runs again, on a new announcement or a balance change.
    _isEnabled = false;
    HideFrom(0);
    return;
  }
  const glm::vec3 playerPos = player->GetTransform().Position();
  // The path runs from the target to the player, so the first corner is the target's end. The
  // trimming and the spacing below rely on this order.
  engine::NavMesh::CalculatePath(target->Position(), playerPos, _path);
  std::vector<glm::vec3> corners = _path.Corners();
  _points.clear();
  if (corners.empty()) {
    HideFrom(0);
    return;
  }
  if (corners.size() >= 2) {
    corners.front() = MoveTowards(corners[0], corners[1], _offsetFromTarget);
    // Uses the neighbour as already trimmed, so on a two-corner path the ends can meet but not
    // cross.
    corners.back() = MoveTowards(corners.back(), corners[corners.size() - 2], _offsetFromPlayer);
  }
  // A point every `_distanceBetweenArrows` from the target's end; the spacing runs on across
  // corners.
  const glm::vec3 up(0.0f, _height, 0.0f);
  _points.push_back(corners.front() + up);
  float carried = 0;  // walked since the last point
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 a = corners[i - 1];
    const glm::vec3 segment = corners[i] - a;
    const float length = glm::length(segment);
    // With spacing 1 and segments of 1.4 and 0.9, the first gets a point at 1.0 and carries 0.4;
    // the second gets its point at 0.6 and carries 0.3.
    float along = _distanceBetweenArrows - carried;
    while (along <= length) {
      _points.push_back(a + segment * (along / length) + up);
      along += _distanceBetweenArrows;
    }
    carried = length - (along - _distanceBetweenArrows);
  }
  const std::size_t count = _points.size();
  if (count < 2) {
    HideFrom(0);
    return;
  }
  // Capped at 1 so a long frame cannot overshoot: speed 30 over 0.05 s gives 1.5, used as 1.
  const float step = std::clamp(_speed * engine::Time::DeltaTime(), 0.0f, 1.0f);
  // Point 0, at the target's end, gets no arrow: five points carry four arrows.
  for (std::size_t k = 0; k + 1 < count; ++k) {
    QuestFollowingArrow* arrow = ArrowAt(k);
    if (!arrow) return;
    engine::Transform& t = arrow->GetTransform();
    arrow->GetGameObject().SetActive(true);
    arrow->Show();
    const glm::vec3 goal = _points[k + 1];
    // Small moves glide; a goal more than 0.5 away horizontally is taken at once, so a reused
    // arrow does not slide across the level.
    t.SetPosition(guidance::FlatDistance(t.Position(), goal) <= 0.5f ? glm::mix(t.Position(), goal, step) : goal);
    // The direction runs from this point back to the previous one, toward the target; the last
    // arrow measures it from the player instead.
    const glm::vec3 lookPoint = k + 2 < count ? _points[k + 1] : playerPos;
    glm::vec3 dir = _points[k] - lookPoint;
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0.0f);
    dir.y = 0;
    // Added to the direction vector, not as an angle, and after y is cleared, so the tilt comes
    // from the offset alone.
    dir += _rotOffset;
    // A zero vector has no direction to look along.
    if (glm::length(dir) < 1e-4f) dir = glm::vec3(0.001f);
    t.SetRotation(engine::quat::LookRotation(dir));
  }
  HideFrom(count - 1);
}

}  // namespace game
