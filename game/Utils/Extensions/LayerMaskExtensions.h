#pragma once
// Layer masks: one bit per layer (0..31).

#include <cstdint>

namespace game {

class LayerMaskExtensions {
 public:
  LayerMaskExtensions() = delete;

  /// The bit of `layer` is set in `mask`; false for a layer outside 0..31.
  static constexpr bool IsInclude(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (std::uint32_t{1} << layer)) != 0;
  }
};

}  // namespace game
