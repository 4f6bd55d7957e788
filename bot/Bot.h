#pragma once
// What a host needs of a player that plays through the engine's input: called before every
// frame, it looks at the current engine's world and sets the stick for that frame (pressing window
// buttons with the UI pointer on its own). Two kinds: the full bot (BotPlayer), which reads the
// world itself, and the guidance bot (GuidanceBot), which sees only what the screen shows.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace bot {

class Bot {
 public:
  virtual ~Bot() = default;
  /// Decides this frame from what the current engine's world shows.
  virtual void Update() = 0;
  /// Forgets the world it played in, before that world goes (a restart of the game).
  virtual void Forget() = 0;
  /// The stick push for the coming frame: x sideways, y up the screen, length at most 1.
  virtual glm::vec2 Stick() const = 0;
  /// What the bot is doing, in a few words ("buying Cooking", "following the arrows").
  virtual const std::string& Doing() const = 0;
};

enum class BotKind {
  Full,      ///< Reads the world: stations, students, prices (bot/BotPlayer.h).
  Guidance,  ///< Sees only the screen: the quest panel, the arrows, labels, HUD and windows.
};

/// "full" or "guidance"; none for anything else.
std::optional<BotKind> ParseBotKind(std::string_view name);
std::unique_ptr<Bot> MakeBot(BotKind kind);

}  // namespace bot
