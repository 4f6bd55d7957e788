/*
 * Keeps the haptic device in the current engine's services, falling back to one that records
 * pulses when none was set.
 */
#include "engine/Services/Haptics.h"

#include <array>

#include "engine/Core/Engine.h"
#include "engine/Services/RecordingHaptics.h"

namespace engine {

std::span<const std::string_view> EnumNames(HapticType) {
  // The order must follow HapticType's values; static storage keeps the returned span valid.
  static constexpr std::array<std::string_view, 7> kNames = {"LightImpact", "MediumImpact", "HeavyImpact", "Selection",
                                                             "Success",     "Warning",      "Failure"};
  return kNames;
}

IHaptics& Haptics::Get() {
  return Engine::Current().Services().GetOr<IHaptics>(
      []() -> std::shared_ptr<IHaptics> { return std::make_shared<RecordingHaptics>(); });
}

void Haptics::Set(std::shared_ptr<IHaptics> haptics) { Engine::Current().Services().Set<IHaptics>(std::move(haptics)); }

RecordingHaptics& RecordingHaptics::Install() {
  auto made = std::make_shared<RecordingHaptics>();
  // Taken before the move: the object stays where it is while its ownership passes to the
  // services.
  RecordingHaptics& ref = *made;
  Haptics::Set(std::move(made));
  return ref;
}

}  // namespace engine
