#pragma once
// A player that knows only what the screen shows (game::ScreenReadout): the quest panel, the quest
// arrows and pointers, the plates with their labels and prices, heaps of coins, the HUD's counters
// and the open window's buttons. It follows the guidance where it points, presses window buttons
// with the UI pointer, and between quests earns as a person who did the tutorial would: it
// remembers the plates it has seen, their signs and prices, and what standing on each did (students
// joined, students left) and goes back to them, buying what it sees priced beside the quest's
// purchase, and finds its way round walls by the ground it walked before. It reads nothing else of
// the world; it acts only through the stick.

#include <memory>
#include <string>

#include "bot/Bot.h"

namespace bot {

class GuidanceBot : public Bot {
 public:
  GuidanceBot();
  ~GuidanceBot() override;
  GuidanceBot(const GuidanceBot&) = delete;
  GuidanceBot& operator=(const GuidanceBot&) = delete;

  void Update() override;
  /// Forgets the world and what it saw there; a fresh look starts with the next Update.
  void Forget() override;
  glm::vec2 Stick() const override;
  const std::string& Doing() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace bot
