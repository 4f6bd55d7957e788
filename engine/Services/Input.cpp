/*
 * Stores the current engine's input as a service and ends its frame through an engine system. Both
 * Get's fallback and Set request that system, so whichever runs first gets the per-frame edges
 * ended.
 */
#include "engine/Services/Input.h"

#include <glm/geometric.hpp>

#include "engine/Core/Engine.h"
#include "engine/Services/ScriptedInput.h"

namespace engine {

namespace {
// Ends the input's frame after every LateUpdate (before the camera rig, which reads no input).
class InputFrameSystem final : public EngineSystem {
 public:
  explicit InputFrameSystem(Engine& engine) : _engine(engine) {}
  void LateFrame() override {
    // Looked up each frame, so an input swapped by Set is picked up; with none present, nothing
    // happens.
    if (IInput* input = _engine.Services().Find<IInput>()) input->EndFrame();
  }
  int Order() const override { return 250; }

 private:
  Engine& _engine;
};
}  // namespace

IInput& Input::Get() {
  Engine& e = Engine::Current();
  return e.Services().GetOr<IInput>([&e]() -> std::shared_ptr<IInput> {
    e.System<InputFrameSystem>();
    return std::make_shared<ScriptedInput>();
  });
}

void Input::Set(std::shared_ptr<IInput> input) {
  Engine& e = Engine::Current();
  e.System<InputFrameSystem>();
  e.Services().Set<IInput>(std::move(input));
}

ScriptedInput& ScriptedInput::Install() {
  auto made = std::make_shared<ScriptedInput>();
  ScriptedInput& ref = *made;
  Input::Set(std::move(made));
  return ref;
}

void ScriptedInput::SetJoystick(glm::vec2 value) {
  // Longer vectors keep their direction at length 1: (3, 4) becomes (0.6, 0.8). A zero vector
  // skips the division.
  float len = glm::length(value);
  _joystick = len > 1.0f ? value / len : value;
}

void ScriptedInput::SetPointerHeld(bool held) {
  // Repeating the same state raises no edge; a press and release before the frame ends leaves both
  // flags set.
  if (held == _held) return;
  _held = held;
  (held ? _down : _up) = true;
}

}  // namespace engine
