/*
 * Keeps a table of scancodes, two for each direction, in which no key stands twice and no place is
 * empty. FromTable replaces the whole table after checking it, Bind changes one place at a time,
 * and both refuse the keys IsReserved lists. DirectionOf searches the other way, from key to
 * direction, and can stop at the first match because keys are unique.
 */
#include "app/KeyBindings.h"

namespace app {

KeyBindings::KeyBindings()
    : _keys{{{SDL_SCANCODE_W, SDL_SCANCODE_UP},
             {SDL_SCANCODE_S, SDL_SCANCODE_DOWN},
             {SDL_SCANCODE_A, SDL_SCANCODE_LEFT},
             {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}}} {}

std::optional<KeyBindings> KeyBindings::FromTable(const Table& keys) {
  KeyBindings out;
  for (int a = 0; a < kMoveActions; ++a)
    for (int s = 0; s < kKeysPerAction; ++s) {
      const SDL_Scancode k = keys[a][s];
      // One bad key refuses the whole table, so a caller never gets a partly valid one.
      if (k == SDL_SCANCODE_UNKNOWN || k >= SDL_NUM_SCANCODES || IsReserved(k)) return std::nullopt;
      for (int b = 0; b < kMoveActions; ++b)
        for (int t = 0; t < kKeysPerAction; ++t)
          if ((b != a || t != s) && keys[b][t] == k) return std::nullopt;
    }
  out._keys = keys;
  return out;
}

int KeyBindings::DirectionOf(SDL_Scancode key) const {
  if (key == SDL_SCANCODE_UNKNOWN) return -1;
  for (int a = 0; a < kMoveActions; ++a)
    for (SDL_Scancode k : _keys[a])
      if (k == key) return a;
  return -1;
}

bool KeyBindings::IsReserved(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_F3:
    case SDL_SCANCODE_F11:
      return true;
    default:
      return false;
  }
}

KeyBindings::Outcome KeyBindings::Bind(MoveAction action, int slot, SDL_Scancode key) {
  if (slot < 0 || slot >= kKeysPerAction || key == SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES || IsReserved(key))
    return Outcome::Reserved;
  SDL_Scancode& place = _keys[Index(action)][slot];
  if (place == key) return Outcome::Unchanged;
  // Swapping keeps every place bound: nothing is ever left without a key.
  for (auto& keys : _keys)
    for (SDL_Scancode& k : keys)
      if (k == key) {
        // With the defaults, putting the up arrow in Move left's first slot sends A to Move up's
        // second slot. The other place is written first, while `place` still holds the old key.
        k = place;
        place = key;
        return Outcome::Swapped;
      }
  place = key;
  return Outcome::Bound;
}

const char* KeyBindings::ActionName(MoveAction action) {
  switch (action) {
    case MoveAction::Up:
      return "Move up";
    case MoveAction::Down:
      return "Move down";
    case MoveAction::Left:
      return "Move left";
    case MoveAction::Right:
      return "Move right";
  }
  return "?";
}

const char* KeyBindings::ActionKey(MoveAction action) {
  switch (action) {
    case MoveAction::Up:
      return "moveUp";
    case MoveAction::Down:
      return "moveDown";
    case MoveAction::Left:
      return "moveLeft";
    case MoveAction::Right:
      return "moveRight";
  }
  return "?";
}

std::string KeyBindings::KeyName(SDL_Scancode key) {
  const char* name = SDL_GetScancodeName(key);
  // SDL returns an empty name for a scancode it cannot name; the question mark leaves something to
  // show.
  return name && *name ? name : "?";
}

}  // namespace app
