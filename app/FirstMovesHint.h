#pragma once
// The hint a new player sees first: how to walk ("WASD / arrows or the left stick to move", with
// the keys the player has bound), shown on a save where nothing is bought yet until the player
// first moves. It never comes back in that run.

#include <string>

#include <glm/vec2.hpp>

namespace app {

class KeyBindings;

class FirstMovesHint {
 public:
  /// Called once the level is open: `freshSave` is a save with nothing bought or played yet.
  void Start(bool freshSave) {
    _shown = freshSave && !_moved;
    _started = true;
  }
  /// The player's own push this frame (a scripted or bot stick is not the player's).
  void Update(glm::vec2 playerPush);
  bool IsStarted() const { return _started; }
  bool IsShown() const { return _shown; }
  /// "WASD / arrows or the left stick to move" for the keys bound now.
  static std::string Text(const KeyBindings& keys);

 private:
  bool _started = false, _shown = false, _moved = false;
};

}  // namespace app
