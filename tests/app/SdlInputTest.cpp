#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/SdlInput.h"
#include "engine/Core/Engine.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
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
  const float r = input.StickRadius();          // 72 pixels: a tenth of the short side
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
