#pragma once
// The game's shared enumerations. Their integer values are stored in the save file.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

/// A student's current wish: where it wants to be taken next.
enum class StudentActivityType : std::int32_t { Room = 0, Cooking = 1, Eating = 2, Flying = 3, Fight = 4, Exit = 5 };

enum class FacultyType : std::int32_t { Blue = 0, Green = 1, Orange = 2, Red = 3 };

/// The item kind of stores and backpacks.
enum class ResourceType : std::int32_t { Money = 0 };

// Names for content files (values are also accepted as integers).
inline std::span<const std::string_view> EnumNames(StudentActivityType) {
  static constexpr std::array<std::string_view, 6> names{"Room", "Cooking", "Eating", "Flying", "Fight", "Exit"};
  return names;
}
inline std::span<const std::string_view> EnumNames(FacultyType) {
  static constexpr std::array<std::string_view, 4> names{"Blue", "Green", "Orange", "Red"};
  return names;
}
inline std::span<const std::string_view> EnumNames(ResourceType) {
  static constexpr std::array<std::string_view, 1> names{"Money"};
  return names;
}

}  // namespace game
