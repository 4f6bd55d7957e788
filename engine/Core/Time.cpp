/*
 * Reads and writes the TimeState of whichever engine is current, looked up again on each call;
 * while a fixed step runs, DeltaTime and GameTime switch to the fixed values.
 */
#include "engine/Core/Time.h"

#include "engine/Core/Engine.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Current().Time(); }
}  // namespace

float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return T().smoothDeltaTime; }
double Time::GameTime() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::UnscaledTime() { return T().unscaledTime; }
float Time::TimeScale() { return T().timeScale; }
// A negative scale is stored as 0, so time can be paused here but not reversed.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Lengths of 0.0001 s or less are ignored and the previous step stays.
  if (seconds > 0.0001f) T().fixedDeltaTime = seconds;
}
long long Time::FrameCount() { return T().frameCount; }

int Application::TargetFrameRate() { return T().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
bool Application::KeepScreenAwake() { return T().keepScreenAwake; }
void Application::SetKeepScreenAwake(bool keep) { T().keepScreenAwake = keep; }
bool Application::IsFocused() { return T().focused; }

}  // namespace engine
