/*
 * Describes one frame of the running game as plain data: texts, buttons, markers, widgets, plates
 * and coins with their screen positions. Read clears the previous results, takes the HUD and
 * window buttons first, which need no camera, and then projects world objects through the camera.
 * The order matters there: the player's feet set the floor height for the projections after them,
 * and plates pick their labels from the widgets gathered before. Found keeps references between
 * reads so that the world is seldom searched, and ScreenOf reuses its camera and the last floor
 * height.
 */
#include "game/UI/ScreenReadout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/Camera.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Graphic.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ActivationPlate.h"
#include "game/Quests/QuestBubble.h"
#include "game/Quests/QuestDirectionalArrow.h"
#include "game/Quests/QuestFollowingArrows.h"
#include "game/Quests/QuestTargetArrowUI.h"
#include "game/Quests/QuestTopDownArrow.h"
#include "game/Quests/QuestUpgradePlateArrow.h"
#include "game/UI/FollowersView.h"
#include "game/UI/KeysView.h"
#include "game/UI/MoneyView.h"
#include "game/UI/QuestView.h"
#include "game/UI/StudentTopDownPointer.h"
#include "game/Units/Player.h"

namespace game {

namespace {

// The objects a frame is read from. Stations, arrows and views are all in the level from its
// start, so they are looked for again only now and then (a search of the world costs more than
// reading it), and whenever a world goes.
constexpr int kSeekEvery = 60;  // reads

// Replaces the list rather than adding to it, so a repeated search leaves no duplicates. Whether
// an object is active is not settled here: Each tests that at every read, so one switched on
// between two searches is still seen.
template <class T>
void Seek(const engine::Engine& world, std::vector<engine::Ref<T>>& into) {
  into.clear();
  for (T* t : world.FindObjectsOfType<T>(true)) into.emplace_back(t);
}

// Passes on live objects only: references that have gone null, objects already marked for
// destruction and inactive ones are skipped.
template <class T, class F>
void Each(const std::vector<engine::Ref<T>>& refs, F&& f) {
  for (const auto& ref : refs)
    if (T* t = ref.Get(); t && !t->IsDestroyRequested() && t->GetGameObject().ActiveInHierarchy()) f(*t);
}

// Drawn: active, not popped to nothing, not faded out.
bool IsDrawn(const engine::GameObject& go) {
  if (!go.ActiveInHierarchy()) return false;
  const glm::vec3 s = go.GetTransform().LossyScale();
  // Only x and y count, because a flat element may have no depth and still be seen. Fabs keeps
  // mirrored elements, whose scale is negative.
  if (std::fabs(s.x) < 1e-3f || std::fabs(s.y) < 1e-3f) return false;
  return engine::CanvasGroup::EffectiveAlpha(go) > 0.01f;
}

// Collects depth first, a parent's text before its children's, and appends to what `out` already
// holds. An object that is not drawn cuts off its whole branch.
void TextsUnder(const engine::GameObject& go, std::vector<std::string>& out) {
  if (!IsDrawn(go)) return;
  if (const auto* text = go.GetComponent<engine::Text>(); text && text->IsEnabled() && !text->GetText().empty())
    out.push_back(text->GetText());
  for (const engine::GameObject* child : go.ChildObjects()) TextsUnder(*child, out);
}

const engine::GameObject& Root(const engine::GameObject& go) {
  const engine::GameObject* at = &go;
  while (at->ParentObject()) at = at->ParentObject();
  return *at;
}

}  // namespace

// The cache behind Read. It holds checked references instead of raw pointers, since objects can be
// destroyed between two searches; `reads` counts the calls to Read and times the next search.
struct ScreenReadout::Found {
  int reads = 0;
  engine::Ref<engine::Camera> camera;
  engine::Ref<Player> player;
  engine::Ref<QuestView> questView;
  engine::Ref<MoneyView> moneyView;
  engine::Ref<KeysView> keysView;
  engine::Ref<FollowersView> followersView;
  std::vector<engine::Ref<QuestTopDownArrow>> topDown;
  std::vector<engine::Ref<QuestBubble>> bubbles;
  std::vector<engine::Ref<QuestUpgradePlateArrow>> plateArrows;
  std::vector<engine::Ref<StudentTopDownPointer>> studentPointers;
  std::vector<engine::Ref<QuestDirectionalArrow>> playerArrows;
  std::vector<engine::Ref<QuestFollowingArrows>> trails;
  std::vector<engine::Ref<QuestTargetArrowUI>> edgePointers;
  std::vector<engine::Ref<ActivationPlate>> plates;
  std::vector<engine::Ref<MoneyStack>> piles;

  void Seek(const engine::Engine& world) {
    camera = engine::Ref<engine::Camera>(engine::Camera::Main());
    player = engine::Ref<Player>(world.FindObjectOfType<Player>());
    questView = engine::Ref<QuestView>(world.FindObjectOfType<QuestView>(true));
    moneyView = engine::Ref<MoneyView>(world.FindObjectOfType<MoneyView>(true));
    keysView = engine::Ref<KeysView>(world.FindObjectOfType<KeysView>(true));
    followersView = engine::Ref<FollowersView>(world.FindObjectOfType<FollowersView>(true));
    // The qualified name is needed: inside this struct plain Seek means the member, which hides
    // the free template.
    game::Seek(world, topDown);
    game::Seek(world, bubbles);
    game::Seek(world, plateArrows);
    game::Seek(world, studentPointers);
    game::Seek(world, playerArrows);
    game::Seek(world, trails);
    game::Seek(world, edgePointers);
    game::Seek(world, plates);
    game::Seek(world, piles);
  }
};

ScreenReadout::ScreenReadout() : _found(std::make_unique<Found>()) {}
// Defined here, where Found is complete, because the owning pointer needs the full type to delete
// it.
ScreenReadout::~ScreenReadout() = default;

// A fresh Found has `reads` at 0 and no references, so the next Read searches again. Until then
// ScreenOf has no camera and returns false.
void ScreenReadout::Forget() { _found = std::make_unique<Found>(); }

// Reads a displayed amount back into a number, or gives -1 for text that is not one. "1,250" loses
// its comma and gives 1250; "2.5M" parses as 2.5, leaves the suffix "M" and gives 2500000. "12/40"
// leaves "/40", which is no known suffix, and "+50" fails on its first character, so both give -1.
long long ScreenReadout::ParseAmount(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',' && c != ' ') digits += c;
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '-')) return -1;
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (end == digits.c_str()) return -1;
  const std::string suffix(end);
  double scale = 1;
  if (suffix == "K" || suffix == "k")
    scale = 1e3;
  else if (suffix == "M")
    scale = 1e6;
  else if (suffix == "B")
    scale = 1e9;
  else if (suffix == "T")
    scale = 1e12;
  else if (!suffix.empty())
    return -1;
  // Rounds instead of truncating, since a decimal fraction times its scale can land just below the
  // whole number meant.
  return std::llround(value * scale);
}

// Takes a ground position as x and z and puts it at the floor height of the last Read. A point at
// or behind the near plane is refused, because its projection would give a meaningless screen
// position; `at` is then left untouched.
bool ScreenReadout::ScreenOf(glm::vec2 place, glm::vec2& at) const {
  const engine::Camera* camera = _found->camera.Get();
  if (!camera) return false;
  const glm::vec3 p{place.x, _floorY, place.y};
  if (glm::dot(p - camera->GetTransform().Position(), camera->GetTransform().Forward()) <= camera->NearClipPlane())
    return false;
  const glm::vec3 s = camera->WorldToScreenPoint(p);
  at = {s.x, s.y};
  return true;
}

void ScreenReadout::Read(engine::Engine& world) {
  Found& f = *_found;
  // The count is tested before it grows, so the first read searches, and then each 60th. While the
  // camera or the player is missing, each read searches, so they are picked up as soon as they
  // exist.
  if (f.reads++ % kSeekEvery == 0 || !f.camera || !f.player) f.Seek(world);
  screen = {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  // Results are reset before anything is read, so the early return for a missing camera leaves
  // empty lists and not those of the previous frame.
  hasPlayer = false;
  pixelsPerMetre = 0;
  quest.clear();
  money.clear();
  keys.clear();
  followers.clear();
  markers.clear();
  plates.clear();
  widgets.clear();
  coins.clear();
  buttons.clear();

  // ---- the HUD ----
  if (QuestView* view = f.questView.Get()) TextsUnder(view->GetGameObject(), quest);
  // Reads only the text on the view's own object, unlike the quest panel, whose children are
  // searched too. A counter that is not drawn leaves its string empty.
  auto hudText = [](const engine::Component* view, std::string& into) {
    if (!view || !IsDrawn(view->GetGameObject())) return;
    if (const auto* text = view->GetGameObject().GetComponent<engine::Text>()) into = text->GetText();
  };
  hudText(f.moneyView.Get(), money);
  hudText(f.keysView.Get(), keys);
  hudText(f.followersView.Get(), followers);

  auto onScreen = [&](glm::vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; };

  // ---- the open window's buttons: on an overlay, pressable where they are drawn ----
  const engine::GameObject* hud = f.moneyView ? &Root(f.moneyView->GetGameObject()) : nullptr;
  for (const engine::Canvas* canvas : engine::Canvas::Enabled(world)) {
    if (canvas->GetRenderMode() != engine::RenderMode::ScreenSpaceOverlay) continue;
    const engine::GameObject& root = canvas->GetGameObject();
    // Only top-level canvases are taken; buttons on nested ones are found through their root. The
    // canvas tree holding the money counter is the HUD and no window. Without that counter `hud`
    // is null and no canvas is left out for it.
    if (root.ParentObject() || &root == hud || !IsDrawn(root)) continue;
    // A window slid or laid out past the screen's edges (a panel parked below the screen while
    // closed) is painted there, where nobody sees it: a button counts once its middle is on the
    // screen.
    auto shown = [&](const engine::Button& b) {
      const auto* rect = b.GetComponent<engine::RectTransform>();
      return rect && IsDrawn(b.GetGameObject()) && onScreen(rect->ScreenRect().Center());
    };
    const std::vector<engine::Button*> all = root.GetComponentsInChildren<engine::Button>();
    for (engine::Button* button : all) {
      if (!shown(*button)) continue;
      const glm::vec2 at = button->GetComponent<engine::RectTransform>()->ScreenRect().Center();
      const bool pressable = button->IsInteractable();
      // A pressable button counts only if a press at its middle would reach it, so one covered by
      // another is dropped. A button that is not interactable skips this test and is listed with
      // `pressable` false.
      if (pressable && engine::UiRaycaster::ButtonAt(at) != button) continue;
      ButtonView view;
      view.at = at;
      view.pressable = pressable;
      // A row that holds this one button says what it is and costs beside it (a shop's price,
      // a card's title): its texts are the button's. A parent shared with other buttons is not
      // one row, and the window's root is the whole window.
      const engine::GameObject* row = button->GetGameObject().ParentObject();
      // Only other buttons that are themselves shown break the row. A card with a title, a price
      // and one visible button gives all its texts to that button; with two visible buttons in the
      // row, each keeps just its own label.
      const bool alone =
          row && row != &root && std::none_of(all.begin(), all.end(), [&](const engine::Button* other) {
            return other != button && shown(*other) && other->GetTransform().IsChildOf(&row->GetTransform());
          });
      TextsUnder(alone ? *row : button->GetGameObject(), view.texts);
      buttons.push_back(std::move(view));
    }
  }

  // ---- the world, through the camera ----
  const engine::Camera* camera = f.camera.Get();
  if (!camera || !camera->GetGameObject().ActiveInHierarchy()) return;
  const glm::vec3 eye = camera->GetTransform().Position(), forward = camera->GetTransform().Forward();
  auto project = [&](const glm::vec3& p, glm::vec2& out) {
    if (glm::dot(p - eye, forward) <= camera->NearClipPlane()) return false;
    const glm::vec3 s = camera->WorldToScreenPoint(p);
    out = {s.x, s.y};
    return true;
  };
  // A reference to the member, so the height set here also serves later ScreenOf calls. With no
  // active player the last known height stays in use.
  float& floorY = _floorY;
  if (Player* p = f.player.Get(); p && p->GetGameObject().ActiveInHierarchy()) {
    const glm::vec3 feet = p->GetTransform().Position();
    floorY = feet.y;
    playerPlace = {feet.x, feet.z};
    glm::vec2 side;
    // Projects the feet and a point one unit to the camera's right; their distance is the scale at
    // the player's depth. Feet at (400, 300) and side at (448, 300) give 48 pixels. If either
    // projection fails, `hasPlayer` stays false.
    if (project(feet, player) && project(feet + camera->GetTransform().Right(), side)) {
      hasPlayer = true;
      pixelsPerMetre = glm::length(side - player);
    }
  }
  auto floorUnder = [&](const glm::vec3& p, glm::vec2& out) { return project({p.x, floorY, p.z}, out); };
  // A piece drawn at `p` that marks the floor under it.
  auto mark = [&](MarkerKind kind, const engine::Transform& t) {
    Marker m;
    m.kind = kind;
    // The floor point must be on the screen, while the piece itself may float above the top edge.
    if (!project(t.Position(), m.at) || !floorUnder(t.Position(), m.floor) || !onScreen(m.floor)) return;
    m.place = {t.Position().x, t.Position().z};
    markers.push_back(m);
  };

  Each(f.topDown, [&](QuestTopDownArrow& a) {
    // IsShown alone is not enough: the object may be scaled to nothing or faded out at this
    // moment, which IsDrawn catches.
    if (a.IsShown() && a.ShownObject() && IsDrawn(a.ShownObject()->GetGameObject()))
      mark(MarkerKind::OverTarget, *a.ShownObject());
  });
  Each(f.bubbles, [&](QuestBubble& b) {
    if (b.IsShown() && b.ShownObject() && IsDrawn(b.ShownObject()->GetGameObject()))
      mark(MarkerKind::Bubble, *b.ShownObject());
  });
  Each(f.plateArrows, [&](QuestUpgradePlateArrow& a) {
    if (a.IsShown() && a.ShownObject() && IsDrawn(a.ShownObject()->GetGameObject()))
      mark(MarkerKind::OverPlate, *a.ShownObject());
  });
  Each(f.studentPointers, [&](StudentTopDownPointer& p) {
    if (p.IsShown() && IsDrawn(p.GetGameObject())) mark(MarkerKind::OverStudent, p.GetTransform());
  });
  // The arrow beside the player stands between the player and the target: its way is from the
  // player's feet to it.
  Each(f.playerArrows, [&](QuestDirectionalArrow& a) {
    const engine::Transform* arrow = a.ShownObject();
    if (!arrow || !hasPlayer || !IsDrawn(arrow->GetGameObject())) return;
    Marker m;
    m.kind = MarkerKind::AtPlayer;
    if (!project(arrow->Position(), m.at) || !floorUnder(arrow->Position(), m.floor)) return;
    const glm::vec2 way = m.floor - player;
    // An arrow right on the player's feet has no direction, and normalizing a zero vector would
    // give NaN.
    if (glm::length(way) < 1e-3f) return;
    m.direction = glm::normalize(way);
    m.place = {arrow->Position().x, arrow->Position().z};
    markers.push_back(m);
  });
  // The trail's arrows run from the target back to the player; they are listed from the
  // player's end, each turned toward the next.
  Each(f.trails, [&](QuestFollowingArrows& trail) {
    std::vector<Marker> shown;
    for (const auto& ref : trail.Arrows()) {
      QuestFollowingArrow* arrow = ref.Get();
      if (!arrow || !arrow->IsShowing() || !IsDrawn(arrow->GetGameObject())) continue;
      Marker m;
      m.kind = MarkerKind::Path;
      if (!project(arrow->GetTransform().Position(), m.at) || !floorUnder(arrow->GetTransform().Position(), m.floor))
        continue;
      m.place = {arrow->GetTransform().Position().x, arrow->GetTransform().Position().z};
      shown.push_back(m);
    }
    std::reverse(shown.begin(), shown.end());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // Each arrow points at the next; the last one keeps the heading from the one before it, and
      // a lone arrow takes the way from the player. Floors (0, 0), (10, 0), (10, 10) give
      // directions (1, 0), (0, 1) and (0, 1).
      const glm::vec2 next = i + 1 < shown.size() ? shown[i + 1].floor : shown[i].floor;
      const glm::vec2 from = i + 1 < shown.size() ? shown[i].floor : (i > 0 ? shown[i - 1].floor : player);
      if (glm::length(next - from) > 1e-3f) shown[i].direction = glm::normalize(next - from);
      // Off-screen arrows are dropped only now, after serving as neighbours, so the last visible
      // arrow still points along the trail.
      if (onScreen(shown[i].floor)) markers.push_back(shown[i]);
    }
  });
  Each(f.edgePointers, [&](QuestTargetArrowUI& ui) {
    const engine::RectTransform* pointer = ui.Pointer();
    if (!pointer || !IsDrawn(pointer->GetGameObject())) return;
    Marker m;
    m.kind = MarkerKind::ScreenEdge;
    // The pointer lies on the screen and not in the world, so both points are the same and `place`
    // is not set. Its direction runs from the screen's centre: on 1000 by 600, a pointer at (950,
    // 300) gives (1, 0).
    m.at = m.floor = pointer->ScreenRect().Center();
    const glm::vec2 way = m.at - screen * 0.5f;
    if (glm::length(way) < 1e-3f) return;
    m.direction = glm::normalize(way);
    markers.push_back(m);
  });

  // ---- world canvases: labels, bubbles, popups ----
  for (const engine::Canvas* canvas : engine::Canvas::Enabled(world)) {
    if (canvas->GetRenderMode() != engine::RenderMode::WorldSpace) continue;
    const engine::GameObject& go = canvas->GetGameObject();
    if (!IsDrawn(go)) continue;
    Widget w;
    if (!project(go.GetTransform().Position(), w.at) || !onScreen(w.at) ||
        !floorUnder(go.GetTransform().Position(), w.floor))
      continue;
    w.place = {go.GetTransform().Position().x, go.GetTransform().Position().z};
    TextsUnder(go, w.texts);
    if (!w.texts.empty()) widgets.push_back(std::move(w));
  }
  // Images outside any canvas face the camera; the ones under one parent make one picture.
  std::vector<const engine::GameObject*> groups;
  for (const engine::Graphic* g : engine::Graphic::Enabled(world)) {
    const auto* image = dynamic_cast<const engine::Image*>(g);
    const engine::GameObject* parent = g->GetGameObject().ParentObject();
    if (!image || image->Sprite().empty() || !parent || !IsDrawn(g->GetGameObject()) ||
        g->GetGameObject().GetComponentInParent<engine::Canvas>())
      continue;
    // The first usable image under a parent opens a widget at the parent's position; later images
    // of that parent only add their sprites to it.
    auto it = std::find(groups.begin(), groups.end(), parent);
    if (it == groups.end()) {
      Widget w;
      const glm::vec3 p = parent->GetTransform().Position();
      if (!project(p, w.at) || !onScreen(w.at) || !floorUnder(p, w.floor)) continue;
      w.place = {p.x, p.z};
      // `groups` and `widgets` grow together from here on, which the index below relies on. With 5
      // label widgets and 2 groups there are 7 widgets, and group 1 is at 7 - 2 + 1 = 6.
      groups.push_back(parent);
      widgets.push_back(std::move(w));
      it = groups.end() - 1;
    }
    // Groups were added in order, at the end of the widgets.
    widgets[widgets.size() - groups.size() + static_cast<std::size_t>(it - groups.begin())].sprites.push_back(
        image->Sprite());
  }

  // ---- plates and coins on the floor ----
  Each(f.plates, [&](ActivationPlate& plate) {
    const engine::GameObject& go = plate.GetGameObject();
    const glm::vec3 centre = go.GetTransform().Position();
    Plate p;
    glm::vec2 edge;
    // Its drawn size: the widest flat shape of the plate (a pad and its rim).
    float width = 0;
    // Takes the widest drawn shape thinner than 0.2: a size of 2 at a scale of 1.5 counts as 3. A
    // plate with no such shape keeps width 0 and is left out.
    for (const engine::ShapeRenderer* shape : go.GetComponentsInChildren<engine::ShapeRenderer>())
      if (shape->IsEnabled() && shape->Size().y < 0.2f && IsDrawn(shape->GetGameObject()))
        width = std::max(width, shape->Size().x * shape->GetTransform().LossyScale().x);
    if (width <= 0 || !IsDrawn(go) || !project(centre, p.at) || !onScreen(p.at) ||
        !project(centre + camera->GetTransform().Right() * (width * 0.5f), edge))
      return;
    // The pixel distance from the centre to a point half the width to the camera's right, so the
    // radius shrinks with distance from the camera.
    p.radius = glm::length(edge - p.at);
    p.place = {centre.x, centre.z};
    for (const engine::Image* image : go.GetComponentsInChildren<engine::Image>())
      if (image->Type() == engine::ImageType::Filled && IsDrawn(image->GetGameObject()))
        p.fill = std::max(p.fill, image->FillAmount());
    // The label over the plate: the widget whose floor point falls on it.
    float nearest = p.radius;
    // `nearest` starts at the plate's radius, so a widget outside it never matches, and of several
    // inside the closest wins. The texts are copied, and the widget stays in its own list as well.
    for (const Widget& w : widgets)
      if (const float d = glm::length(w.floor - p.at); d < nearest) {
        nearest = d;
        p.label = w.texts;
      }
    plates.push_back(std::move(p));
  });
  Each(f.piles, [&](MoneyStack& pile) {
    Coins c;
    const glm::vec3 p = pile.GetTransform().Position();
    c.place = {p.x, p.z};
    // A pile with nothing saved in it is left out, as is one whose position falls off the screen.
    if (pile.SavedStack() > 0 && project(p, c.at) && onScreen(c.at)) coins.push_back(c);
  });
}

}  // namespace game
