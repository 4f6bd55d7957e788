/*
 * Turns the current quest step into a pointer gliding along the screen edge. The quest channel
 * only stores the step and starts a short delay; the rest happens per frame in Update, which
 * projects the target, picks Hide or Show, then moves and turns the pointer. Show and Hide run
 * again on each frame and rely on the object's active flag and the shared tween to do nothing when
 * there is nothing to change. `_wasDisabled` carries the last choice to the next frame, so a
 * pointer that comes back starts at its new place.
 */
#include "game/Quests/QuestTargetArrowUI.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Camera.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/RectTransform.h"
#include "game/Quests/QuestData.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Units/Player.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void QuestTargetArrowUI::Load(engine::FieldReader& r) {
  r.Field("_pointer", _pointer);
  r.Field("_questUpdatedEvent", _questUpdatedEvent);
  r.Field("_pointerSpeed", _pointerSpeed);
  r.Field("_screenOffset", _screenOffset);
  r.Field("_player", _player);
}

void QuestTargetArrowUI::Awake() {
  if (engine::RectTransform* pointer = _pointer.Get()) pointer->GetTransform().SetLocalScale(glm::vec3(0.0f));
  _camera = engine::Camera::Main();
  if (_questUpdatedEvent) _updatedConnection = _questUpdatedEvent->Subscribe(this, &QuestTargetArrowUI::OnQuestUpdated);
}

void QuestTargetArrowUI::OnQuestUpdated(Quest* /*quest*/, QuestData* step) {
  _questData = step;
  // An update that comes during the delay starts it over at 0.35 s; the times do not add up.
  _updatedDelay = 0.35f;
}

void QuestTargetArrowUI::Update() {
  engine::RectTransform* pointer = _pointer.Get();
  if (!pointer) return;
  if (_updatedDelay > 0) {
    _updatedDelay -= engine::Time::DeltaTime();
    HideAtOnce();
    return;
  }
  // Looked up again while missing, as there may have been no main camera yet in Awake.
  if (!_camera) _camera = engine::Camera::Main();
  engine::Transform* target = _questData ? _questData->Target.Get() : nullptr;
  if (!target || !_questData->ShowHeroArrow || !_camera) {
    Hide();
    return;
  }
  const engine::Camera& cam = *_camera;
  const glm::vec3 targetPos = target->Position();
  const glm::vec3 v = cam.WorldToViewportPoint(targetPos);
  const bool nearZero = std::abs(v.x) < 1e-5f && std::abs(v.y) < 1e-5f && std::abs(v.z) < 1e-5f;
  // Viewport coordinates run from 0 to 1 across the screen, so a target inside that square needs
  // no pointer.
  if (nearZero || (v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)) {
    Hide();
    return;
  }
  // Read before Show clears the flag; it decides below between a jump and a glide.
  const bool wasHidden = _wasDisabled;
  Show();

  // Toward the target along the view, mirrored when it lies behind the camera.
  const glm::vec3 camPos = cam.GetTransform().Position();
  const glm::vec3 toTarget = targetPos - camPos;
  // The length test keeps a target at the camera's own position from being normalized, which would
  // give NaN.
  const bool behind =
      glm::length(toTarget) > 1e-6f && glm::dot(cam.GetTransform().Forward(), glm::normalize(toTarget)) < 0;
  float dx = (v.x - 0.5f) * 2.0f;
  float dy = (v.y - 0.5f) * 2.0f;
  if (behind) {
    dx = -dx;
    dy = -dy;
  }
  // Dividing by the larger offset pushes the point out to the border along its own direction. A
  // viewport point (1.5, 0.75) gives dx 2, dy 0.5 and m 2, hence (1, 0.625) on the right edge. The
  // 1e-6 floor keeps the division defined.
  const float m = std::max({std::abs(dx), std::abs(dy), 1e-6f});
  const glm::vec3 edge3 = cam.ViewportToScreenPoint(glm::vec3(dx / (2 * m) + 0.5f, dy / (2 * m) + 0.5f, 0.0f));
  const float width = static_cast<float>(cam.PixelWidth());
  const float height = static_cast<float>(cam.PixelHeight());
  const float a = height > 0 ? width / height : 1.0f;
  // Both margins shrink by the aspect ratio: on a 2000 by 1000 screen a margin of 100 becomes 50,
  // and x stays within 50 to 1950.
  const glm::vec2 margin = _screenOffset / a;
  // The inner max keeps the upper bound from dropping below the lower one on a tiny screen, since
  // std::clamp is undefined for crossed bounds.
  glm::vec2 edge(std::clamp(edge3.x, margin.x, std::max(margin.x, width - margin.x)),
                 std::clamp(edge3.y, margin.y, std::max(margin.y, height - margin.y)));

  if (wasHidden) _pointerScreen = edge;
  // Covers a share of the remaining way: speed 8 and a frame of 0.02 s give 16 percent. The clamp
  // to 1 stops a long frame from overshooting the edge point.
  _pointerScreen = glm::mix(_pointerScreen, edge, std::clamp(_pointerSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f));
  pointer->SetAnchoredPosition(pointer->AnchoredPositionForScreenPoint(_pointerScreen));

  float angle = 0;
  if (const Player* player = _player ? _player->Instance() : nullptr) {
    const glm::vec3 flat = targetPos - player->GetTransform().Position();
    // Direction on the ground plane, heights ignored: +x is 0 degrees and +z is 90.
    angle = glm::degrees(std::atan2(flat.z, flat.x));
  }
  float yaw = cam.GetTransform().EulerAngles().y;
  if (yaw < 0) yaw += 360.0f;
  pointer->GetTransform().SetLocalRotation(engine::quat::Euler(glm::vec3(0.0f, 0.0f, angle - 90.0f + yaw)));
}

void QuestTargetArrowUI::Hide() {
  // Set even when the lines below return early. While a pop-up is still running nothing else
  // happens; Update calls again next frame, so the pop-down starts once that tween is over.
  _wasDisabled = true;
  engine::RectTransform* pointer = _pointer.Get();
  if (!pointer || !pointer->GetGameObject().ActiveSelf() || _pointerTween.IsActive()) return;
  _pointerTween = TweenExtensions::DoPopDown(pointer->GetTransform(), 0.2f);
  // The object goes inactive only after the shrink, and Show needs it inactive to pop up. The Ref
  // covers a component destroyed before the tween ends.
  _pointerTween.OnComplete([self = engine::Ref<QuestTargetArrowUI>(this)] {
    QuestTargetArrowUI* me = self.Get();
    if (engine::RectTransform* p = me ? me->_pointer.Get() : nullptr) p->GetGameObject().SetActive(false);
  });
}

// The pointer sits out the delay after an update at scale 0 and inactive, so the next Show pops
// it up again (a pointer kept active at scale 0 would never be shown).
void QuestTargetArrowUI::HideAtOnce() {
  // Used without a null check: Update, the caller, has already found the pointer.
  engine::RectTransform* pointer = _pointer.Get();
  // Killed before the scale is set, or a running pop would write its own scale over the 0.
  _pointerTween.Kill();
  _pointerTween = {};
  pointer->GetTransform().SetLocalScale(glm::vec3(0.0f));
  pointer->GetGameObject().SetActive(false);
  _wasDisabled = true;
}

void QuestTargetArrowUI::Show() {
  engine::RectTransform* pointer = _pointer.Get();
  _wasDisabled = false;
  if (!pointer || pointer->GetGameObject().ActiveSelf() || _pointerTween.IsActive()) return;
  pointer->GetGameObject().SetActive(true);
  _pointerTween = TweenExtensions::DoPopUp(pointer->GetTransform(), {.duration = 0.2f, .targetScale = glm::vec3(1.0f)});
}

}  // namespace game
