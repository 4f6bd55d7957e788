#include "app/FirstMovesHint.h"

#include <glm/geometric.hpp>

#include "app/KeyBindings.h"

namespace app {

namespace {
constexpr float kMoved = 0.2f;  // a push past the pads' dead zone: the player meant to walk
}  // namespace

void FirstMovesHint::Update(glm::vec2 playerPush) {
  if (glm::length(playerPush) < kMoved) return;
  _moved = true;
  _shown = false;
}

std::string FirstMovesHint::Text(const KeyBindings& keys) {
  // Up, left, down, right: the order the letters are named in ("WASD").
  constexpr MoveAction kOrder[] = {MoveAction::Up, MoveAction::Left, MoveAction::Down, MoveAction::Right};
  std::string sets[kKeysPerAction];
  for (int slot = 0; slot < kKeysPerAction; ++slot) {
    std::string names[kMoveActions];
    bool letters = true;
    for (int i = 0; i < kMoveActions; ++i) {
      names[i] = KeyBindings::KeyName(keys.Key(kOrder[i], slot));
      letters = letters && names[i].size() == 1;
    }
    // Four single letters read as one word; anything else is listed with spaces.
    for (int i = 0; i < kMoveActions; ++i) sets[slot] += (i && !letters ? " " : "") + names[i];
    if (sets[slot] == "Up Left Down Right") sets[slot] = "arrows";
  }
  return sets[0] + " / " + sets[1] + " or the left stick to move";
}

}  // namespace app
