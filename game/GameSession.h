#pragma once
// One run of the game, for every host (the desktop app, the headless simulator, tests): the
// session owns the engine and, through its services, everything the game keeps while it runs
// (the save, the analytics queue, …). It registers the types, seeds the run, points the engine at
// the data folder and the content, opens the boot scene, and after each frame tells the host
// whether content failed to load. When the session goes, its world goes with all of it, in the
// engine's written order: there is nothing left to stop.
//
// A host makes the session, plugs its platform services into World() (input, audio, …), calls
// Start(), then Step()s until it is done or Step() reports a content error.
//
// The command-line flags both hosts share are read here too (ParseSessionFlag); each host adds
// its own on top.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

struct SessionOptions {
  std::filesystem::path dataDir;     ///< Persistent folder (save, analytics.jsonl); created if missing.
  std::filesystem::path contentDir;  ///< Content root; empty: the one beside the program (ContentLocation).
  std::uint32_t seed = 1;            ///< Seed of every random source. Default 1.
  float sdkDelay = 0.0f;             ///< Seconds the stand-in SDKs take to become ready. Default 0.
};

class GameSession {
 public:
  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Engine& World() { return *_world; }
  const SessionOptions& Options() const { return _options; }
  /// The content root in use (the options' folder, else the build's own).
  std::filesystem::path ContentRoot() const;

  /// Starts the game: on success the empty first scene is open and the boot scene loads at the
  /// end of the next frame. False with Error() when it cannot start (bad data folder, no usable
  /// build list).
  bool Start();
  /// Runs one frame. False with Error() once content failed to load: in this frame (the boot
  /// scene, the level scene, an asset or a template) or earlier; the host should stop.
  bool Step(float realDelta);

  /// Build entry 1, once started.
  const std::string& BootScene() const { return _bootScene; }
  /// Whether the boot scene is open.
  bool BootSceneLoaded() const;
  /// Why the session cannot go on (the details were logged above it); empty while all is well.
  const std::string& Error() const { return _error; }

 private:
  SessionOptions _options;
  std::unique_ptr<engine::Engine> _world;
  std::string _bootScene;
  std::string _error;
  bool _started = false;
};

// ---- the command line both hosts share ----

/// The longest run a host accepts, in game minutes: a run's play minutes are kept in the save's
/// 32-bit counter, and its frames (60 a second) then still fit a 64-bit count.
inline constexpr double kMaxRunMinutes = 2147483647.0;

enum class FlagParse {
  NotShared,  ///< args[i] is none of the shared flags; the host reads it.
  Taken,      ///< read into the options (i moved past its value)
  Invalid,    ///< a shared flag with a bad or missing value; the reason is in `error`
};

/// Reads args[i] when it is one of --data-dir DIR, --content DIR, --seed N, --sdk-delay S.
FlagParse ParseSessionFlag(const std::vector<std::string>& args, std::size_t& i, SessionOptions& options,
                           std::string& error);
/// The usage lines of the shared flags (each host prints them under its own). `dataDirDefault`
/// says what an absent --data-dir means for that host.
std::string SessionFlagsUsage(const std::string& dataDirDefault);

/// Command-line numbers of both hosts: the whole text must be a finite number (or a 32-bit
/// unsigned whole number for seeds).
bool ParseFlagNumber(const std::string& text, double& out);
bool ParseFlagSeed(const std::string& text, std::uint32_t& out);

}  // namespace game
