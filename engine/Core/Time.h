#pragma once
// Time as game code reads it, for the engine that is current. Game time is scaled by the time
// scale, real time is not. Inside FixedUpdate, DeltaTime() is the physics step length.

namespace engine {

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float SmoothDeltaTime();
  /// Game seconds since the engine started (scaled).
  static double GameTime();
  /// Real seconds since the engine started (unscaled, host clock or fixed step).
  static double UnscaledTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  /// Physics step length in game seconds (0.02 by default).
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static long long FrameCount();
};

/// Host-facing settings a game may ask for.
class Application {
 public:
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);  // -1: the host's default
  static bool KeepScreenAwake();
  static void SetKeepScreenAwake(bool keep);
  static bool IsFocused();
};

}  // namespace engine
