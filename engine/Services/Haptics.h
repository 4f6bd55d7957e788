#pragma once
// Short vibration pulses (gamepad rumble on the desktop). `Haptics::Get()` gives the current
// engine's device; headless a RecordingHaptics that keeps every pulse asked for.

#include <memory>
#include <span>
#include <string_view>

namespace engine {

enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Selection, Success, Warning, Failure };
std::span<const std::string_view> EnumNames(HapticType);

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void Play(HapticType type) = 0;
};

class Haptics {
 public:
  static IHaptics& Get();
  static void Set(std::shared_ptr<IHaptics> haptics);
  static void Play(HapticType type) { Get().Play(type); }
};

}  // namespace engine
