/*
 * Small stateless helpers for the quest guidance: a visibility rule, a save check, a null-tolerant
 * controller look-up, and thin wrappers that give the shared pop tweens one set of defaults.
 */
#include "game/Quests/QuestGuidance.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/Core/Transform.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestsController.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game::guidance {

bool HeroArrowRulesHold(const QuestData* step) {
  // The null test comes first, so a missing step answers false before its fields are read.
  return step && step->ShowHeroArrow && step->Target && step->HasWaitingCondition();
}

bool HasPendingRewards() { return !SaveFile::Instance().questPendingRewards().empty(); }

QuestsController* Controller(const QuestsControllerRefSO* ref) { return ref ? ref->Instance() : nullptr; }

engine::Sequence PopUp(engine::Transform& transform, const glm::vec3& initialScale) {
  return TweenExtensions::DoPopUp(transform, {.targetScale = initialScale});
}

engine::Sequence PopDown(engine::Transform& transform) { return TweenExtensions::DoPopDown(transform); }

// Height is ignored, so raising an arrow above its goal does not count as distance.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace game::guidance
