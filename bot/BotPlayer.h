#pragma once
// A player that plays the campus as a person would, through the engine's input only: it pushes
// the joystick to walk (along the navmesh's path corners, round walls) and presses window buttons
// with the UI pointer (the faculty choice, the level-up continue, the upgrades panel's rows). It
// reads the world to decide what to do next: the quest line's current target, plates and panel
// rows it can afford, students waiting to be led and the stations their wishes need, piles
// holding money. It knows the engine and the game, never a host: the simulator and the desktop
// game (both with --bot) call Update() before every frame and hand Stick() to their input.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "bot/Bot.h"

namespace bot {

class BotPlayer : public Bot {
 public:
  BotPlayer();
  ~BotPlayer() override;
  BotPlayer(const BotPlayer&) = delete;
  BotPlayer& operator=(const BotPlayer&) = delete;

  /// Looks at the current engine's world and decides this frame: presses a window button when
  /// one waits, else walks to or stands at its current errand, choosing the next errand when
  /// that one is done, void or overdue.
  void Update() override;
  /// Forgets the world it played in, before that world goes (a restart of the game): the
  /// stations, the player, the windows and the errand. The next Update looks again in the world
  /// that is current then, as a fresh bot would; the game remembers the rest.
  void Forget() override;
  /// The stick push for the coming frame: x sideways, y up the screen, length at most 1.
  glm::vec2 Stick() const override;
  /// What the bot is doing, in a few words ("buying Cooking", "admitting students").
  const std::string& Doing() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace bot
