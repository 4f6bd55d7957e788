#pragma once
// The layout rectangle of a UI object, next to its Transform (which only carries the hierarchy).
// Anchors are fractions of the parent's rectangle; the pivot is the point of this rectangle that
// `_anchoredPosition` places, measured from the anchors' reference point (the anchor rectangle's
// point at the pivot's fractions). Size = parent size × (anchorMax − anchorMin) + `_sizeDelta`.
// The parent is the nearest ancestor object with a RectTransform; a root canvas's own rectangle is
// the whole canvas. Local space has its origin at the pivot; canvas space at the canvas's corner.

#include <glm/vec2.hpp>

#include "engine/Core/Component.h"
#include "engine/Ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  void Load(FieldReader& r) override;

  glm::vec2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(glm::vec2 v) { _anchorMin = v; }
  glm::vec2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(glm::vec2 v) { _anchorMax = v; }
  glm::vec2 Pivot() const { return _pivot; }
  void SetPivot(glm::vec2 v) { _pivot = v; }
  glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 v) { _anchoredPosition = v; }
  glm::vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(glm::vec2 v) { _sizeDelta = v; }

  /// The nearest ancestor's RectTransform, or null.
  RectTransform* ParentRect() const;
  /// The root canvas this rectangle is laid out in, or null.
  Canvas* GetCanvas() const;

  glm::vec2 Size() const;
  /// In the parent's local space (origin at the parent's pivot).
  engine::Rect Rect() const;
  /// In this rectangle's own space (origin at its pivot).
  engine::Rect LocalRect() const;
  /// In the root canvas's space (canvas units from its lower-left corner).
  engine::Rect CanvasRect() const;
  /// In screen pixels (origin bottom-left), for rectangles on an overlay canvas.
  engine::Rect ScreenRect() const;

  /// Screen pixels ↔ this rectangle's local space (overlay canvases).
  glm::vec2 ScreenToLocalPoint(glm::vec2 screen) const;
  glm::vec2 LocalToScreenPoint(glm::vec2 local) const;
  /// The anchored position that puts the pivot at `screen` (markers over world objects).
  glm::vec2 AnchoredPositionForScreenPoint(glm::vec2 screen) const;

 private:
  bool IsCanvasRoot() const;
  engine::Rect ParentLocalRect() const;
  // This rectangle inside `parent` (given in any space); the result is in that same space.
  engine::Rect LayoutIn(const engine::Rect& parent) const;

  glm::vec2 _anchorMin{0.5f, 0.5f};      ///< Lower-left anchor, fractions of the parent, default centre.
  glm::vec2 _anchorMax{0.5f, 0.5f};      ///< Upper-right anchor, fractions of the parent, default centre.
  glm::vec2 _pivot{0.5f, 0.5f};          ///< Fractions of this rectangle, default centre.
  glm::vec2 _anchoredPosition{0.0f};     ///< Pivot offset from the anchor reference point, canvas units.
  glm::vec2 _sizeDelta{100.0f, 100.0f};  ///< Size beyond the anchors' span, canvas units, default 100×100.
};

}  // namespace engine
