/*
 * Computes UI rectangles on demand from anchors, pivot, position and size, caching nothing, so a
 * change to a parent shows in the next call. Two spaces are in use: local rectangles have their
 * origin at the pivot, canvas rectangles at the canvas's lower-left corner. LayoutIn serves both,
 * and the recursion climbs through ParentRect until it reaches the root canvas or runs out of
 * parents.
 */
#include "engine/Ui/RectTransform.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Ui/Canvas.h"

namespace engine {

void RectTransform::Load(FieldReader& r) {
  r.Field("_anchorMin", _anchorMin);
  r.Field("_anchorMax", _anchorMax);
  r.Field("_pivot", _pivot);
  r.Field("_anchoredPosition", _anchoredPosition);
  r.Field("_sizeDelta", _sizeDelta);
}

// Ancestors without a RectTransform are skipped, so plain grouping objects don't break the layout
// chain.
RectTransform* RectTransform::ParentRect() const {
  for (GameObject* go = GetGameObject().ParentObject(); go; go = go->ParentObject())
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

bool RectTransform::IsCanvasRoot() const {
  if (!GetComponent<Canvas>()) return false;
  GameObject* parent = GetGameObject().ParentObject();
  // A canvas nested under another is laid out like an ordinary element.
  return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  for (const GameObject* go = &GetGameObject(); go; go = go->ParentObject())
    if (auto* c = go->GetComponent<Canvas>()) found = c;  // the outermost one is the root
  return found;
}

// Along x, with a parent from 0 to 1000, anchors 0.25 and 0.75, pivot 0.5, position 10 and size
// delta 20: the size is 520, the reference point 500, and the result runs from 250 to 770.
engine::Rect RectTransform::LayoutIn(const engine::Rect& parent) const {
  const glm::vec2 pmin = parent.Min(), psize = parent.Size();
  const glm::vec2 size = psize * (_anchorMax - _anchorMin) + _sizeDelta;
  const glm::vec2 reference = pmin + psize * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
  const glm::vec2 min = reference + _anchoredPosition - size * _pivot;
  return {min.x, min.y, size.x, size.y};
}

engine::Rect RectTransform::ParentLocalRect() const {
  if (const RectTransform* p = ParentRect()) return p->LocalRect();
  // Under a canvas object without a RectTransform: that canvas, pivot at its centre.
  const Canvas* c = GetCanvas();
  // With no canvas the parent size is zero, so anchors add nothing and the size is just
  // `_sizeDelta`.
  const glm::vec2 size = c ? c->Size() : glm::vec2(0.0f);
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

glm::vec2 RectTransform::Size() const {
  if (IsCanvasRoot()) return GetComponent<Canvas>()->Size();
  return ParentLocalRect().Size() * (_anchorMax - _anchorMin) + _sizeDelta;
}

engine::Rect RectTransform::LocalRect() const {
  const glm::vec2 size = Size();
  // A root canvas's pivot sits at its centre whatever `_pivot` says.
  const glm::vec2 pivot = IsCanvasRoot() ? glm::vec2(0.5f) : _pivot;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

engine::Rect RectTransform::Rect() const {
  if (IsCanvasRoot()) return LocalRect();
  return LayoutIn(ParentLocalRect());
}

engine::Rect RectTransform::CanvasRect() const {
  if (IsCanvasRoot()) {
    const glm::vec2 size = Size();
    return {0, 0, size.x, size.y};
  }
  // Each level is laid out in its parent's canvas rectangle, which moves the whole chain to the
  // corner origin.
  if (const RectTransform* p = ParentRect()) return LayoutIn(p->CanvasRect());
  const engine::Rect parent = ParentLocalRect();  // the canvas itself, or nothing
  return LayoutIn({0, 0, parent.Width, parent.Height});
}

engine::Rect RectTransform::ScreenRect() const {
  const engine::Rect r = CanvasRect();
  const Canvas* c = GetCanvas();
  const float s = c ? c->ScaleFactor() : 1.0f;
  return {r.X * s, r.Y * s, r.Width * s, r.Height * s};
}

glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screen) const {
  const Canvas* c = GetCanvas();
  const glm::vec2 canvas = c ? c->ScreenToCanvas(screen) : screen;
  const engine::Rect r = CanvasRect(), local = LocalRect();
  // The bracket is the pivot's place on the canvas: if the rectangle starts at 100 there and at
  // -50 locally, the pivot is at 150, and canvas point 170 becomes local 20.
  return canvas - (r.Min() - local.Min());
}

// The inverse of ScreenToLocalPoint; both must use the same pivot offset.
glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 local) const {
  const engine::Rect r = CanvasRect(), lr = LocalRect();
  const glm::vec2 canvas = local + (r.Min() - lr.Min());
  const Canvas* c = GetCanvas();
  return c ? c->CanvasToScreen(canvas) : canvas;
}

glm::vec2 RectTransform::AnchoredPositionForScreenPoint(glm::vec2 screen) const {
  // The pivot moves one for one with the anchored position.
  return _anchoredPosition + ScreenToLocalPoint(screen);
}

}  // namespace engine
