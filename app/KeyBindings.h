#pragma once
// The keys that walk the player: each of the four directions has two keys (WASD and the arrows by
// default), any of which the player may rebind on the controls page. A key belongs to one place
// at most: binding a key that another place holds swaps the two. Keys the game keeps for itself
// (Escape, Enter, Space, F3, F11) cannot be bound. Keys are SDL scancodes, so a binding follows
// the key's position, whatever the keyboard layout prints on it.

#include <array>
#include <optional>
#include <string>

#include <SDL.h>

namespace app {

/// A walking direction, in the order the controls page lists them.
enum class MoveAction { Up, Down, Left, Right };
inline constexpr int kMoveActions = 4;
inline constexpr int kKeysPerAction = 2;

class KeyBindings {
 public:
  using Table = std::array<std::array<SDL_Scancode, kKeysPerAction>, kMoveActions>;
  KeyBindings();  ///< The defaults: W, S, A, D first, the arrows second.
  /// These keys, by action then slot; nothing when one is reserved, unknown or bound twice.
  static std::optional<KeyBindings> FromTable(const Table& keys);

  /// The direction `key` walks, or nothing.
  int DirectionOf(SDL_Scancode key) const;
  SDL_Scancode Key(MoveAction action, int slot) const { return _keys[Index(action)][slot]; }

  enum class Outcome { Bound, Swapped, Reserved, Unchanged };
  /// Puts `key` in the action's slot; a key held by another place takes this slot's old key
  /// (Swapped). Reserved keys and SDL_SCANCODE_UNKNOWN change nothing.
  Outcome Bind(MoveAction action, int slot, SDL_Scancode key);
  /// Whether the game keeps `key` for itself (pause, press, fullscreen, frame time).
  static bool IsReserved(SDL_Scancode key);

  /// "Move up" and so on.
  static const char* ActionName(MoveAction action);
  /// The key's name as SDL spells it ("W", "Up", "Left Shift"); SDL_GetScancodeFromName reads it back.
  static std::string KeyName(SDL_Scancode key);
  /// The settings file's member for the action ("moveUp").
  static const char* ActionKey(MoveAction action);

  bool operator==(const KeyBindings& other) const { return _keys == other._keys; }

 private:
  static int Index(MoveAction a) { return static_cast<int>(a); }
  Table _keys;
};

}  // namespace app
