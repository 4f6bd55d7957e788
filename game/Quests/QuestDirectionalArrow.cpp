/*
 * Keeps an arrow near the player that points towards the current step's target. Quest updates
 * store the step, and both they and money changes refresh whether it can be afforded; LateUpdate
 * then rechecks visibility, turns and moves the arrow, and scales it away when a near target is on
 * screen. Awake detaches the arrow from its parent, so OnDestroy has to remove it separately.
 */
#include "game/Quests/QuestDirectionalArrow.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestGuidance.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Units/Player.h"
#include "game/Utils/Extensions/ScreenExtensions.h"

namespace game {

void QuestDirectionalArrow::Load(engine::FieldReader& r) {
  r.Field("_questUpdatedEvent", _questUpdatedEvent);
  r.Field("_arrow", _arrow);
  r.Field("_distance", _distance);
  r.Field("_player", _player);
  r.Field("_rotMod", _rotMod);
  r.Field("_hideDistance", _hideDistance);
  r.Field("_height", _height);
  r.Field("_arrowSpeed", _arrowSpeed);
  r.Field("_questsControllerRef", _questsControllerRef);
  r.Field("_moneySo", _moneySo);
}

void QuestDirectionalArrow::Awake() {
  _camera = engine::Camera::Main();
  if (engine::Transform* arrow = _arrow.Get()) {
    _initialScale = arrow->LocalScale();
    arrow->SetParent(nullptr, true);
  }
  if (_questUpdatedEvent)
    _updatedConnection = _questUpdatedEvent->Subscribe(this, &QuestDirectionalArrow::OnQuestUpdated);
  if (_moneySo) _moneyConnection = _moneySo->OnValueChanged.Subscribe(this, [this] { OnMoneyChanged(); });
}

void QuestDirectionalArrow::OnDestroy() {
  // Detached at creation, the arrow would outlive its owner.
  if (engine::Transform* arrow = _arrow.Get(); arrow && !arrow->IsChildOf(&GetTransform()))
    arrow->World().Destroy(&arrow->GetGameObject());
}

// The answer is cached for CheckVisibility; with no controller it is false and the arrow stays
// off.
void QuestDirectionalArrow::OnMoneyChanged() {
  QuestsController* controller = guidance::Controller(_questsControllerRef);
  _hasEnoughMoney = controller && controller->HasEnoughMoneyForQuest();
}

void QuestDirectionalArrow::OnQuestUpdated(Quest* /*quest*/, QuestData* step) {
  // Comes before CheckVisibility because a new step can change the answer while the money stays
  // the same, and then no money event would come.
  OnMoneyChanged();
  _questData = step;
  CheckVisibility();
}

void QuestDirectionalArrow::CheckVisibility() {
  engine::Transform* arrow = _arrow.Get();
  if (!arrow) return;
  const bool on = _hasEnoughMoney && guidance::HeroArrowRulesHold(_questData) && !guidance::HasPendingRewards();
  arrow->GetGameObject().SetActive(on);
  // The step is read without a null check, so HeroArrowRulesHold must be false for a null one.
  if (on) _target = _questData->Target;
}

void QuestDirectionalArrow::LateUpdate() {
  CheckVisibility();
  engine::Transform* arrow = _arrow.Get();
  engine::Transform* target = _target.Get();
  const Player* player = _player ? _player->Instance() : nullptr;
  if (!arrow) return;
  if (!target || !target->GetGameObject().ActiveInHierarchy() || !player) {
    arrow->GetGameObject().SetActive(false);
    return;
  }
  if (!arrow->GetGameObject().ActiveSelf()) return;
  const glm::vec3 playerPos = player->GetTransform().Position();
  const glm::vec3 targetPos = target->Position();

  glm::vec3 look = targetPos - arrow->Position();
  look.y = 0;
  // An arrow right over the target has no flat direction to face, so it keeps its last rotation.
  if (glm::length(look) > 1e-4f) arrow->SetRotation(engine::quat::LookRotation(look) * engine::quat::Euler(_rotMod));

  glm::vec3 toTarget = targetPos - playerPos;
  toTarget.y = 0;
  const float d = glm::length(toTarget);
  // The arrow stops at the target instead of passing it: with _distance 3, a target 10 away puts
  // it 3 from the player, and one 2 away puts it on the target. The threshold avoids dividing by
  // zero.
  glm::vec3 goal = playerPos + (d > 1e-4f ? toTarget / d * std::min(d, _distance) : glm::vec3(0.0f));
  goal.y = _height;
  // A gap up to 2 units is eased, a wider one jumped. At speed 5 and a 0.02 s frame the arrow
  // covers 0.1 of the gap; the clamp stops a long frame from overshooting.
  if (guidance::FlatDistance(arrow->Position(), goal) <= 2.0f)
    arrow->SetPosition(
        glm::mix(arrow->Position(), goal, std::clamp(_arrowSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f)));
  else
    arrow->SetPosition(goal);

  if (!_camera) _camera = engine::Camera::Main();
  if (d <= _hideDistance) {
    const bool hidden = _camera && ScreenExtensions::IsOnScreen(targetPos, *_camera);
    // Only on the change to hidden, as a near target brings this code here every frame.
    if (hidden && !_hidden) guidance::PopDown(*arrow);
    _hidden = hidden;
  } else {
    if (_hidden) guidance::PopUp(*arrow, _initialScale);
    _hidden = false;
  }
}

}  // namespace game
