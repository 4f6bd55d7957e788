#pragma once
// Headless haptics: keeps every pulse asked for, in order.

#include <vector>

#include "engine/Services/Haptics.h"

namespace engine {

class RecordingHaptics : public IHaptics {
 public:
  /// Installs a fresh recorder in the current engine and returns it.
  static RecordingHaptics& Install();

  void Play(HapticType type) override { _played.push_back(type); }

  const std::vector<HapticType>& Played() const { return _played; }
  void Clear() { _played.clear(); }

 private:
  std::vector<HapticType> _played;
};

}  // namespace engine
