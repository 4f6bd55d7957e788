/*
 * Drives the engine with scripted input and checks what static callers and a component's Update
 * read back. Stick values are clamped by length, and a press or release shows as an edge in a
 * single frame.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"

using namespace engine;

namespace {

// Records what Update saw of the pointer, frame by frame.
class PointerProbe : public Component {
 public:
  std::vector<std::pair<bool, bool>> seen;  // (down, up)

 protected:
  // One entry per engine step, so the position in the list is the frame number.
  void Update() override { seen.emplace_back(Input::Get().PointerDown(), Input::Get().PointerUp()); }
};

}  // namespace

TEST(ServicesInput, HeadlessDefaultIsScriptedAndClampsTheStick) {
  Engine engine;
  auto* scripted = dynamic_cast<ScriptedInput*>(&Input::Get());
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(Input::Joystick(), glm::vec2(0));
  scripted->SetJoystick({0.3f, 0.4f});
  EXPECT_EQ(Input::Joystick(), glm::vec2(0.3f, 0.4f));  // a half push stays half
  scripted->SetJoystick({3, 4});
  // (3, 4) has length 5 and is scaled to (0.6, 0.8), keeping its direction.
  EXPECT_NEAR(glm::length(Input::Joystick()), 1.0f, 1e-6f);
  EXPECT_NEAR(Input::Joystick().x, 0.6f, 1e-6f);
}

TEST(ServicesInput, PointerEdgesLastOneFrame) {
  Engine engine;
  ScriptedInput& in = ScriptedInput::Install();
  PointerProbe& probe = engine.CreateGameObject("Probe").AddComponent<PointerProbe>();
  in.SetPointerHeld(true);
  engine.Step(1 / 60.0f);
  engine.Step(1 / 60.0f);
  in.SetPointerHeld(false);
  engine.Step(1 / 60.0f);
  engine.Step(1 / 60.0f);
  // Press frame, held frame, release frame, idle frame: holding on repeats no edge.
  std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, false}, {false, true}, {false, false}};
  EXPECT_EQ(probe.seen, expected);
  EXPECT_FALSE(Input::IsPointerHeld());
}
