#pragma once
// What the guidance pieces share: the rule the arrows at the player show by, the pending-rewards
// hold, and the standard pops.

#include <glm/vec3.hpp>

#include "engine/Tween/Sequence.h"

namespace engine {
class Transform;
}

namespace game {

struct QuestData;
class QuestsController;
class QuestsControllerRefSO;

namespace guidance {

/// A step that shows the hero arrows, has a target and is not held by its waiting condition.
bool HeroArrowRulesHold(const QuestData* step);
/// The save's pending quest rewards hold the guidance back (nothing in the game fills them).
bool HasPendingRewards();
/// The controller registered in `ref`, or null.
QuestsController* Controller(const QuestsControllerRefSO* ref);
/// Pop-up to `initialScale` (0.3 s, 110 %) and pop-down to 0 (0.3 s, 110 %), killing a pop
/// running on the same transform.
engine::Sequence PopUp(engine::Transform& transform, const glm::vec3& initialScale);
engine::Sequence PopDown(engine::Transform& transform);
/// Horizontal (x, z) distance.
float FlatDistance(const glm::vec3& a, const glm::vec3& b);

}  // namespace guidance
}  // namespace game
