/*
 * Relays the animator's two named step events as signals, checking CanSpawn at each event, so
 * clearing it silences steps without unsubscribing anyone.
 */
#include "game/Visuals/VFX/BootMarks/StepsAnimationsListener.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Services/Animator.h"

namespace game {

void StepsAnimationsListener::Load(engine::FieldReader& r) { r.Field("CanSpawn", CanSpawn); }

void StepsAnimationsListener::Awake() {
  if (auto* animator = GetComponent<engine::Animator>()) {
    animator->AddEventListener("LeftStep", this, [this] { LeftStep(); });
    animator->AddEventListener("RightStep", this, [this] { RightStep(); });
  }
}

void StepsAnimationsListener::OnDestroy() {
  // The callbacks capture this component, so they must be gone from the animator before it dies.
  if (auto* animator = GetComponent<engine::Animator>()) animator->RemoveEventListeners(this);
}

void StepsAnimationsListener::LeftStep() {
  if (CanSpawn) OnLeftStep.Invoke();
}

void StepsAnimationsListener::RightStep() {
  if (CanSpawn) OnRightStep.Invoke();
}

}  // namespace game
