/*
 * Gathers the buttons that can take the focus and picks the next one for a push in a direction.
 * FocusableButtons orders the overlay root canvases that hold a CanvasGroup and walks them from
 * the top until one yields buttons; NextFocus scores such a list by the buttons' centres on
 * screen. Nothing is kept between calls, and the lists hold plain pointers that last only as long
 * as their objects.
 */
#include "app/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/RectTransform.h"

namespace app {

namespace {
// The search starts at the parent, since the canvas's own object holds a Canvas too.
bool IsRootCanvas(const engine::Canvas& c) {
  const engine::GameObject* parent = c.GetGameObject().ParentObject();
  return !parent || !parent->GetComponentInParent<engine::Canvas>();
}

// Partly visible is enough; a rectangle that only touches an edge does not count.
bool OnScreen(const engine::Rect& r) {
  const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  return r.Width > 0 && r.Height > 0 && r.X < w && r.Y < h && r.X + r.Width > 0 && r.Y + r.Height > 0;
}

// Depth first, parent before children. An inactive object cuts off its whole subtree, while a
// button that fails the tests still has its children visited.
void Collect(const engine::GameObject& go, std::vector<engine::Button*>& out) {
  if (!go.ActiveSelf()) return;
  if (auto* button = go.GetComponent<engine::Button>(); button && button->IsEnabled() && button->IsInteractable())
    if (const auto* rect = go.GetComponent<engine::RectTransform>(); rect && OnScreen(rect->ScreenRect()))
      out.push_back(button);
  for (const engine::GameObject* child : go.ChildObjects()) Collect(*child, out);
}

// Needs a RectTransform on the button, which Collect has made sure of.
glm::vec2 Centre(const engine::Button& b) { return b.GetComponent<engine::RectTransform>()->ScreenRect().Center(); }
}  // namespace

std::vector<engine::Button*> FocusableButtons(const engine::Engine& world) {
  std::vector<engine::Canvas*> windows;
  for (engine::Canvas* c : engine::Canvas::Enabled(world))
    if (c->IsEnabled() && c->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay && IsRootCanvas(*c) &&
        c->GetComponent<engine::CanvasGroup>())
      windows.push_back(c);
  // Topmost first; of equal orders the later made is on top (as the pointer sees them).
  std::stable_sort(windows.begin(), windows.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  std::vector<engine::Button*> buttons;
  for (auto it = windows.rbegin(); it != windows.rend() && buttons.empty(); ++it)
    Collect((*it)->GetGameObject(), buttons);
  return buttons;
}

engine::Button* NextFocus(const std::vector<engine::Button*>& buttons, engine::Button* from, glm::vec2 direction) {
  if (!from || glm::length(direction) < 1e-6f) return from;
  const glm::vec2 d = glm::normalize(direction), start = Centre(*from);
  engine::Button* best = from;
  float bestScore = std::numeric_limits<float>::max();
  for (engine::Button* b : buttons) {
    if (b == from) continue;
    const glm::vec2 offset = Centre(*b) - start;
    // Along and across split the offset into parts parallel and perpendicular to the push;
    // 1.7320508 is tan 60°. Pushing right, (100, 50) scores 100 + 2 * 50 = 200 and loses to (150,
    // 0) with 150.
    const float along = glm::dot(offset, d);
    const float across = std::abs(offset.x * d.y - offset.y * d.x);
    if (along <= 0 || across > along * 1.7320508f) continue;  // outside 60° of the push
    const float score = along + 2.0f * across;
    // Strictly less, so of equal scores the earlier in the list wins.
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  return best;
}

}  // namespace app
