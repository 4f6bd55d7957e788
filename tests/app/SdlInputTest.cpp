#include <gtest/gtest.h>

#include <map>

#include <glm/geometric.hpp>

#include "app/SdlInput.h"
#include "engine/Core/Engine.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"

using app::SdlInput;

namespace {

SDL_Event Key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 3;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

void ExpectVec(glm::vec2 got, glm::vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

}  // namespace

TEST(AppSdlInput, KeysAndGamepadStickGiveTheJoystick) {
  const float d = 0.70711f;
  struct Case {
    std::vector<SDL_Scancode> held;
    glm::vec2 joystick;
  } cases[] = {
      {{}, {0, 0}},
      {{SDL_SCANCODE_W}, {0, 1}},
      {{SDL_SCANCODE_DOWN}, {0, -1}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_UP}, {-d, d}},  // diagonals are not faster
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_S}, {d, -d}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
  };
  for (const Case& c : cases) {
    SdlInput input;
    for (SDL_Scancode k : c.held) input.HandleEvent(Key(k, true));
    ExpectVec(input.Joystick(), c.joystick);
  }

  SdlInput input;
  input.HandleEvent(Key(SDL_SCANCODE_W, true));
  input.HandleEvent(Key(SDL_SCANCODE_W, false));
  ExpectVec(input.Joystick(), {0, 0});

  // The stick: SDL's y grows downwards, a small push is dead zone, a full push is length 1.
  input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767));
  ExpectVec(input.Joystick(), {0, 1});
  input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, 4000));
  ExpectVec(input.Joystick(), {0, 0});
  input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767));
  EXPECT_NEAR(glm::length(input.Joystick()), 1.0f, 1e-3f) << "a corner push is clamped to the rim";
  input.ReleaseAll();
  ExpectVec(input.Joystick(), {0, 0});
}

TEST(AppSdlInput, MouseDragIsAFloatingStickWhereThePressBegan) {
  SdlInput input;
  input.SetViewport({640, 360}, {1280, 720});  // a high-DPI window: 2 pixels a point
  const float r = input.StickRadius();         // 72 pixels: a tenth of the short side
  ASSERT_FLOAT_EQ(r, 72.0f);

  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 300));
  EXPECT_TRUE(input.IsPointerHeld());
  EXPECT_TRUE(input.PointerDown());
  ExpectVec(input.PointerPosition(), {200, 120});  // pixels from the bottom-left corner
  ExpectVec(input.StickOrigin(), {200, 120});
  input.HandleEvent(Key(SDL_SCANCODE_S, true));
  ExpectVec(input.Joystick(), {0, 0});  // a held pointer owns the joystick

  input.HandleEvent(Mouse(SDL_MOUSEMOTION, 100, 300 - 18));  // 36 pixels up: half the radius
  EXPECT_GT(input.Joystick().y, 0.45f);
  EXPECT_LT(input.Joystick().y, 0.5f) << "the dead zone takes a little off";
  input.HandleEvent(Mouse(SDL_MOUSEMOTION, 100 + 200, 300));  // far right: clamped to the rim
  ExpectVec(input.Joystick(), {1, 0});

  input.EndFrame();
  EXPECT_FALSE(input.PointerDown()) << "edges last one frame";
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 300, 300));
  EXPECT_FALSE(input.IsPointerHeld());
  EXPECT_TRUE(input.PointerUp());
  ExpectVec(input.Joystick(), {0, -1});  // released: the keys take over again

  // Touches come as fingers; SDL's mouse copies of them are ignored.
  SDL_Event synthetic = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  input.HandleEvent(synthetic);
  EXPECT_FALSE(input.IsPointerHeld());
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 5;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  input.HandleEvent(finger);
  EXPECT_TRUE(input.IsPointerHeld());
  ExpectVec(input.PointerPosition(), {640, 540});
  finger.tfinger.fingerId = 6;  // a second finger does not take the stick over
  finger.type = SDL_FINGERUP;
  input.HandleEvent(finger);
  EXPECT_TRUE(input.IsPointerHeld());
  input.ReleaseAll();
  EXPECT_FALSE(input.IsPointerHeld()) << "focus loss lets go of the pointer";
}

// A press on the overlay belongs to the UI: no stick appears, and letting go over the button it
// began on clicks it; a drag off the button, or a press beside the window, clicks nothing.
TEST(AppSdlInput, APressOnAButtonClicksItOnReleaseAndNeverDrivesTheStick) {
  engine::Engine world;
  engine::GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::RectTransform>();
  engine::GameObject& go = world.CreateGameObject("Button", &canvas.GetTransform());
  auto& rt = go.AddComponent<engine::RectTransform>();
  rt.SetAnchorMin({0.25f, 0.25f});  // the middle of the screen: pixels 320..960 across
  rt.SetAnchorMax({0.75f, 0.75f});
  rt.SetSizeDelta({0, 0});
  go.AddComponent<engine::Image>();
  int clicks = 0;
  go.AddComponent<engine::Button>().OnClick.Subscribe(nullptr, [&clicks] { ++clicks; });

  SdlInput input;
  input.SetViewport({1280, 720}, {1280, 720});
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
  input.HandleEvent(Mouse(SDL_MOUSEMOTION, 700, 360));
  ExpectVec(input.Joystick(), {0, 0});
  EXPECT_FALSE(input.IsPointerHeld());
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 700, 360));
  EXPECT_EQ(clicks, 1);

  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));  // dragged off before letting go
  input.HandleEvent(Mouse(SDL_MOUSEMOTION, 100, 100));
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
  EXPECT_EQ(clicks, 1);

  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 360));  // beside the button: the stick
  input.HandleEvent(Mouse(SDL_MOUSEMOTION, 400, 360));
  EXPECT_GT(input.Joystick().x, 0.5f);
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 400, 360));
  EXPECT_EQ(clicks, 1);
}

namespace {

SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = 3;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// A HUD with its button under a window (a canvas with a CanvasGroup) holding four buttons: left
// and right in the upper half, one below in the middle, and one switched off between left and
// right. Each button counts its clicks.
struct FocusScene {
  engine::Engine world;
  engine::CanvasGroup* group = nullptr;
  engine::Button *hud = nullptr, *left = nullptr, *right = nullptr, *below = nullptr, *off = nullptr;
  std::map<const engine::Button*, int> clicks;

  engine::GameObject& MakeCanvas(const char* name, int order) {
    engine::GameObject& canvas = world.CreateGameObject(name);
    canvas.AddComponent<engine::Canvas>().SetSortingOrder(order);
    canvas.AddComponent<engine::RectTransform>();
    return canvas;
  }
  engine::Button* MakeButton(engine::GameObject& canvas, glm::vec2 min, glm::vec2 max) {
    engine::GameObject& go = world.CreateGameObject("Button", &canvas.GetTransform());
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetAnchorMin(min);
    rt.SetAnchorMax(max);
    rt.SetSizeDelta({0, 0});
    go.AddComponent<engine::Image>();
    auto* b = &go.AddComponent<engine::Button>();
    b->OnClick.Subscribe(nullptr, [this, b] { ++clicks[b]; });
    return b;
  }
  FocusScene() {
    engine::GameObject& hudCanvas = MakeCanvas("Hud", 5);
    hud = MakeButton(hudCanvas, {0.9f, 0.9f}, {1.0f, 1.0f});
    engine::GameObject& window = MakeCanvas("Window", 10);
    group = &window.AddComponent<engine::CanvasGroup>();
    left = MakeButton(window, {0.1f, 0.5f}, {0.3f, 0.7f});
    off = MakeButton(window, {0.4f, 0.5f}, {0.6f, 0.7f});
    off->SetInteractable(false);
    right = MakeButton(window, {0.7f, 0.5f}, {0.9f, 0.7f});
    below = MakeButton(window, {0.4f, 0.1f}, {0.6f, 0.3f});
  }
};

void Press(SdlInput& input, SDL_GameControllerButton button) {
  input.HandleEvent(PadButton(button, true));
  input.HandleEvent(PadButton(button, false));
}

}  // namespace

TEST(AppSdlInput, TheDpadMovesTheFocusInTheOpenWindowAndAPressesIt) {
  FocusScene s;
  SdlInput input;
  input.SetViewport({1280, 720}, {1280, 720});
  input.UpdateFocus();
  EXPECT_EQ(input.Focused(), s.left) << "the window's first button";
  EXPECT_EQ(input.FocusRing(), nullptr) << "no ring before the gamepad is used";

  // The first press shows the ring where the focus is; then the focus follows the d-pad, past
  // the switched-off button, and the d-pad never walks the player meanwhile.
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true));
  EXPECT_EQ(input.FocusRing(), s.left);
  ExpectVec(input.Joystick(), {0, 0});
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false));
  struct Step {
    SDL_GameControllerButton pad;
    engine::Button* lands;
  } steps[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, s.right},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, s.right},  // nothing further: it stays
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, s.below},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, s.left},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, s.left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, s.right},  // the nearer switched-off one is skipped
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, s.left},
  };
  for (const Step& step : steps) {
    input.HandleEvent(PadButton(step.pad, true));
    ExpectVec(input.Joystick(), {0, 0});
    input.HandleEvent(PadButton(step.pad, false));
    EXPECT_EQ(input.FocusRing(), step.lands);
  }

  // A, Enter and Space press the focused button once each; a held key's repeats do not.
  Press(input, SDL_CONTROLLER_BUTTON_A);
  input.HandleEvent(Key(SDL_SCANCODE_RETURN, true));
  SDL_Event repeat = Key(SDL_SCANCODE_RETURN, true);
  repeat.key.repeat = 1;
  input.HandleEvent(repeat);
  input.HandleEvent(Key(SDL_SCANCODE_RETURN, false));
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
  EXPECT_EQ(s.clicks[s.left], 3);
  EXPECT_EQ(s.clicks[s.right] + s.clicks[s.below] + s.clicks[s.hud], 0);

  // A mouse press hides the ring (the focus stays for the next press).
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
  input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 5, 5));
  EXPECT_EQ(input.FocusRing(), nullptr);
  EXPECT_EQ(input.Focused(), s.left);
}

TEST(AppSdlInput, WithoutAnOpenWindowTheDpadWalksAndNothingIsPressed) {
  FocusScene s;
  SdlInput input;
  input.SetViewport({1280, 720}, {1280, 720});
  s.group->SetInteractable(false);  // the window fades out
  input.UpdateFocus();
  EXPECT_EQ(input.Focused(), nullptr) << "the HUD's button never takes the focus";

  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true));
  ExpectVec(input.Joystick(), {1, 0});
  EXPECT_EQ(input.FocusRing(), nullptr);
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false));
  ExpectVec(input.Joystick(), {0, 0});
  Press(input, SDL_CONTROLLER_BUTTON_A);
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
  std::size_t total = 0;
  for (const auto& [button, n] : s.clicks) total += static_cast<std::size_t>(n);
  EXPECT_EQ(total, 0u);

  // The window opens again with a focused button that was switched off meanwhile: the focus goes
  // to the window's first button that can be pressed.
  s.left->SetInteractable(false);
  s.group->SetInteractable(true);
  input.UpdateFocus();
  EXPECT_EQ(input.Focused(), s.right);
}
