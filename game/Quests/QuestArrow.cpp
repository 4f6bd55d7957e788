/*
 * Bobs the bubble with an endless tween started by OnSet and spins it in Update, in place of the
 * base class's text.
 */
#include "game/Quests/QuestArrow.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"

namespace game {

void QuestArrow::Load(engine::FieldReader& r) {
  QuestBubble::Load(r);
  r.Field("_rotateSpeed", _rotateSpeed);
  r.Field("_rotateDir", _rotateDir);
  r.Field("_upDownYMod", _upDownYMod);
  r.Field("_upDownDuration", _upDownDuration);
  r.Field("_upDownEase", _upDownEase);
}

void QuestArrow::OnSet() {
  engine::Transform* bubble = Bubble();
  if (!bubble) return;
  // Set can be called again, so the running tween is stopped first; two of them would fight over
  // the height.
  _bob.Kill();
  _bob = engine::DoMoveY(*bubble, bubble->Position().y + _upDownYMod, _upDownDuration)
             .SetEase(_upDownEase)
             .SetLoops(-1, engine::LoopType::Yoyo);
}

void QuestArrow::Update() {
  engine::Transform* bubble = Bubble();
  if (!bubble || !bubble->GetGameObject().ActiveInHierarchy()) return;
  // Multiplying on the right turns the bubble about its own axis, and the frame time keeps the
  // spin independent of frame rate.
  bubble->SetLocalRotation(bubble->LocalRotation() *
                           engine::quat::AngleAxis(_rotateSpeed * engine::Time::DeltaTime(), _rotateDir));
}

}  // namespace game
