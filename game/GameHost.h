#pragma once
// The start-up every host of the game shares (the desktop app and the headless simulator):
// register the engine's and the game's types, seed the run, point the engine at the data folder
// and the content, and open the boot scene. The host owns the engine and steps it afterwards.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace game {

struct GameHostOptions {
  std::filesystem::path dataDir;     ///< Persistent folder (save, analytics.jsonl); created if missing.
  std::filesystem::path contentDir;  ///< Content root; empty: the one the build was made from.
  std::uint32_t seed = 1;            ///< Seed of every random source.
  float sdkDelay = 0.0f;             ///< Seconds the stand-in SDKs take to become ready.
};

struct GameStart {
  bool ok = false;
  std::string error;       ///< Why the game cannot start (the details were logged above it).
  std::string bootScene;   ///< Build entry 1: the scene that replaces the empty first one.
};

/// The content root `options` name (their folder, else the build's own).
std::filesystem::path ContentRoot(const GameHostOptions& options);

/// Starts the game in `engine`: on success the empty first scene is open and the boot scene loads
/// at the end of the next frame (check it with BootSceneLoaded after that frame).
GameStart StartGame(engine::Engine& engine, const GameHostOptions& options);
/// Whether the boot scene of `start` is open.
bool BootSceneLoaded(engine::Engine& engine, const GameStart& start);
/// Command-line numbers of both hosts: the whole text must be a finite number (or a 32-bit
/// unsigned whole number for seeds).
bool ParseFlagNumber(const std::string& text, double& out);
bool ParseFlagSeed(const std::string& text, std::uint32_t& out);

/// Lets go of the game's process-wide state (the save), once the host's engine is gone.
void StopGame();

}  // namespace game
