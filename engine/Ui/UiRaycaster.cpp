/*
 * Resolves a screen point to a graphic, then its button, then a click, each step building on the
 * one before. The search goes through the current engine's root overlay canvases from the top down
 * and stops at the first graphic that accepts the point; with no current engine it finds nothing.
 */
#include "engine/Ui/UiRaycaster.h"

#include <algorithm>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Graphic.h"
#include "engine/Ui/RectTransform.h"

namespace engine {

namespace {
// Looks from the parent up, as a search from the object itself would find this canvas. Graphics of
// nested canvases are gathered with their root's.
bool IsRootCanvas(const Canvas& c) {
  const GameObject* parent = c.GetGameObject().ParentObject();
  return !parent || !parent->GetComponentInParent<Canvas>();
}

bool Hits(const Graphic& g, glm::vec2 screen) {
  if (!g.RaycastTarget() || !g.IsActiveAndEnabled()) return false;
  const RectTransform* rt = g.GetComponent<RectTransform>();
  return rt && rt->ScreenRect().Contains(screen) && CanvasGroup::AllowsRaycasts(g.GetGameObject());
}
}  // namespace

Graphic* UiRaycaster::GraphicAt(glm::vec2 screen) {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::Enabled(*e))
    if (c->IsEnabled() && c->GetRenderMode() == RenderMode::ScreenSpaceOverlay && IsRootCanvas(*c))
      canvases.push_back(c);
  // Creation order reversed, then a stable sort by order: top-most first.
  std::reverse(canvases.begin(), canvases.end());
  // Stability keeps the reversed order among equals: A(0), B(5), C(0) by creation become C, B, A,
  // then B, C, A.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->SortingOrder() > b->SortingOrder(); });
  for (Canvas* c : canvases) {
    std::vector<Graphic*> drawn = c->GetGameObject().GetComponentsInChildren<Graphic>();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
      if (Hits(**it, screen)) return *it;
  }
  return nullptr;
}

Button* UiRaycaster::ButtonAt(glm::vec2 screen) {
  Graphic* g = GraphicAt(screen);
  return g ? g->GetGameObject().GetComponentInParent<Button>() : nullptr;
}

bool UiRaycaster::ClickAt(glm::vec2 screen) {
  Button* b = ButtonAt(screen);
  return b && b->Click();
}

}  // namespace engine
