#pragma once
// Fades and locks a whole UI subtree: the renderer multiplies the alpha of every enabled group
// on an object and its ancestors; buttons below a group that is not interactable do not click,
// and pointer hits pass through a group that does not block raycasts. A group with
// `_ignoreParentGroups` stops the walk up at itself.

#include "engine/Core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  void Load(FieldReader& r) override;

  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha);  // clamped to 0..1
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

  /// Product of the alphas of the groups governing `object` (1 with none).
  static float EffectiveAlpha(const GameObject& object);
  /// Every governing group is interactable.
  static bool IsInteractable(const GameObject& object);
  /// Every governing group blocks raycasts (lets pointer hits land on `object`).
  static bool AllowsRaycasts(const GameObject& object);

 private:
  float _alpha = 1.0f;               ///< Opacity of the subtree, 0..1, default 1.
  bool _interactable = true;         ///< Buttons of the subtree respond.
  bool _blocksRaycasts = true;       ///< The subtree catches pointer hits.
  bool _ignoreParentGroups = false;  ///< Groups above this one have no effect on the subtree.
};

}  // namespace engine
