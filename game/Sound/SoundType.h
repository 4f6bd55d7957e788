#pragma once
// The game's sound effects by kind. The values are single bits, but a sound is looked up by
// exact equality.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

enum class SoundType : std::int32_t {
  None = 0,
  Drop = 1,  ///< Money dropped onto an upgrade plate, items dropped into a warehouse.
  Take = 2,  ///< Money flying from a pile into the player; the quest money effect.
  Buy = 4,   ///< A purchase at a plate or in the upgrades panel.
  GoldenBaby = 8,
  Money = 16,
  Plate = 32,
  Cleaning = 64,
  LevelUp = 128,  ///< The player level-up effect.
};

/// Names for content; the values are not consecutive, so content names them rather than numbers.
inline std::span<const std::string_view> EnumNames(SoundType) {
  // Indexed by value: only the named slots are valid names; the rest stay empty.
  static constexpr auto names = [] {
    std::array<std::string_view, 129> n{};
    n[0] = "None";
    n[1] = "Drop";
    n[2] = "Take";
    n[4] = "Buy";
    n[8] = "GoldenBaby";
    n[16] = "Money";
    n[32] = "Plate";
    n[64] = "Cleaning";
    n[128] = "LevelUp";
    return n;
  }();
  return names;
}

}  // namespace game
