/*
 * Answers what the canvas groups on an object and its ancestors add up to: opacity, clicks and
 * pointer hits. The three static queries share one upward walk and differ only in what they gather
 * and when they stop it.
 */
#include "engine/Ui/CanvasGroup.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"

namespace engine {

void CanvasGroup::Load(FieldReader& r) {
  r.Field("_alpha", _alpha, Limit::Range(0, 1));
  r.Field("_interactable", _interactable);
  r.Field("_blocksRaycasts", _blocksRaycasts);
  r.Field("_ignoreParentGroups", _ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

namespace {
// Calls f on every enabled group governing `object`, nearest first, until f returns false or a
// group ignores its parents.
template <class F>
void ForEachGoverningGroup(const GameObject& object, F&& f) {
  for (const GameObject* go = &object; go; go = go->ParentObject()) {
    bool stop = false;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
      if (!g->IsEnabled()) continue;
      if (!f(*g)) return;
      // Only noted here, so other groups on the same object still count before the walk ends.
      stop = stop || g->IgnoreParentGroups();
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float a = 1.0f;
  ForEachGoverningGroup(object, [&a](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25.
    a *= g.Alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::IsInteractable(const GameObject& object) {
  bool ok = true;
  // The assignment is also the return value: the first locked group ends the walk and leaves `ok`
  // false.
  ForEachGoverningGroup(object, [&ok](const CanvasGroup& g) { return ok = g.Interactable(); });
  return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
  bool ok = true;
  ForEachGoverningGroup(object, [&ok](const CanvasGroup& g) { return ok = g.BlocksRaycasts(); });
  return ok;
}

}  // namespace engine
