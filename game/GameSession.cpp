/*
 * Owns one engine world and takes it from options to a running game: Start prepares folder, seed,
 * types, services and scenes, and Step then advances it frame by frame. Failures of either are
 * kept in _error, and once that is set Step refuses to run. The remaining functions parse the
 * command-line flags that hosts share into SessionOptions.
 */
#include "game/GameSession.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/Content/ContentErrors.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Services/ContentLocation.h"
#include "engine/Services/Files.h"
#include "game/RegisterGameTypes.h"

namespace game {

GameSession::GameSession(SessionOptions options)
    : _options(std::move(options)), _world(std::make_unique<engine::Engine>()) {}

// The world first, with every object and service of the game in it; the options go after.
GameSession::~GameSession() { _world.reset(); }

std::filesystem::path GameSession::ContentRoot() const {
  return _options.contentDir.empty() ? engine::ContentLoader::DefaultRoot() : _options.contentDir;
}

bool GameSession::Start() {
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(_options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(_options.dataDir)) {
    _error = "cannot use data folder '" + _options.dataDir.string() + "': " + (ec ? ec.message() : "not a folder");
    return false;
  }

  engine::Engine& world = *_world;
  // Seeded before types are registered and scenes opened, so random draws made during start-up
  // already follow the seed.
  engine::Random::InitState(_options.seed);
  EnsureGameTypesRegistered();

  // The data path and the delays are set before a scene opens, because objects in it may use these
  // services as soon as they wake.
  engine::Files::Get(world).SetPersistentDataPath(_options.dataDir);
  engine::PublisherSdk::Get(world).SetInitDelay(_options.sdkDelay);
  engine::AnalyticsSdk::Get(world).SetInitDelay(_options.sdkDelay);
  engine::EventSdk::Get(world).SetInitDelay(_options.sdkDelay);

  const std::filesystem::path root = ContentRoot();
  if (const std::string missing = engine::ContentLocation::CheckFolder(root); !missing.empty()) {
    _error = "cannot start: " + missing;
    return false;
  }
  engine::SceneManager& scenes = world.Scenes();
  // Content is installed first, as the build list is read after it. Two entries are required:
  // entry 0 is opened at once and entry 1 is the boot scene, so the size test also guards the
  // indexing below.
  if (!engine::InstallContent(world, root) || scenes.BuildList().size() < 2) {
    const auto& errors = engine::ContentErrors::Of(world).Messages();
    _error = "cannot start: " +
             (errors.empty() ? "the content in '" + root.string() + "' has no usable build list" : errors.front());
    return false;
  }
  _bootScene = scenes.BuildList()[1];
  scenes.LoadSceneImmediate(scenes.BuildList()[0]);
  // This load is only requested here, so BootSceneLoaded stays false until a later Step has
  // carried it out.
  scenes.LoadScene(1);
  _started = true;
  return true;
}

bool GameSession::Step(float realDelta) {
  if (!_error.empty()) return false;
  _world->Step(realDelta);
  // Errors can also arise while the game runs, for example when a scene loads, so the list is
  // checked after each frame. With three messages the text shows the first and "(and 2 more, see
  // above)".
  const auto& errors = engine::ContentErrors::Of(*_world).Messages();
  if (!errors.empty()) {
    _error = "the content has an error: " + errors.front();
    if (errors.size() > 1) _error += " (and " + std::to_string(errors.size() - 1) + " more, see above)";
    return false;
  }
  return true;
}

bool GameSession::BootSceneLoaded() const { return _started && _world->Scenes().GetSceneByName(_bootScene) != nullptr; }

// ---- the shared command line ----

FlagParse ParseSessionFlag(const std::vector<std::string>& args, std::size_t& i, SessionOptions& options,
                           std::string& error) {
  // The caller must pass a valid index. On return i rests on the last argument used, so the
  // caller's loop still advances by one: for "--seed 7" at index 2, i becomes 3. A flag that is
  // not shared leaves i, options and error untouched.
  const std::string& flag = args[i];
  if (flag != "--data-dir" && flag != "--content" && flag != "--seed" && flag != "--sdk-delay")
    return FlagParse::NotShared;
  const bool hasValue = i + 1 < args.size();
  const std::string value = hasValue ? args[i + 1] : std::string();
  if (hasValue) ++i;
  auto invalid = [&](std::string why) {
    error = std::move(why);
    return FlagParse::Invalid;
  };
  if (flag == "--data-dir") {
    if (value.empty()) return invalid("--data-dir needs a folder");
    options.dataDir = value;
  } else if (flag == "--content") {
    if (value.empty()) return invalid("--content needs a folder");
    options.contentDir = value;
  } else if (flag == "--seed") {
    if (!hasValue || !ParseFlagSeed(value, options.seed))
      return invalid("--seed needs a whole number from 0 to 4294967295");
  } else {
    double seconds = 0;
    // ParseFlagNumber has already refused infinity and NaN, so this range test works on a finite
    // number.
    if (!hasValue || !ParseFlagNumber(value, seconds) || seconds < 0 || seconds > 3600)
      return invalid("--sdk-delay needs a number of seconds from 0 to 3600");
    options.sdkDelay = static_cast<float>(seconds);
  }
  return FlagParse::Taken;
}

std::string SessionFlagsUsage(const std::string& dataDirDefault) {
  return "  --data-dir DIR     folder for the save file and analytics.jsonl (" + dataDirDefault +
         ")\n"
         "  --content DIR      content folder (default: ../share/magicschool/content from the program's folder)\n"
         "  --seed N           seed of every random source (default 1)\n"
         "  --sdk-delay S      seconds the stand-in SDKs take to become ready (default 0)\n";
}

bool ParseFlagNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and skips no leading spaces. It stops at the first character
  // that does not fit, so "1.5s" is refused by p == end although out was already set to 1.5; use
  // out only when the result is true.
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool ParseFlagSeed(const std::string& text, std::uint32_t& out) {
  const char* end = text.data() + text.size();
  // For an unsigned type from_chars takes no minus sign and reports 4294967296 as out of range, so
  // neither wraps round to some other seed.
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace game
