/*
 * Starts the game inside an engine that the caller owns, and reads numbers given as text.
 * StartGame checks the data folder before it touches the engine, then seeds, registers types and
 * sets up the services, and only after that installs the content and opens scenes. A failed step
 * returns at once with `error` filled and `ok` still false. The result has to be kept, because
 * BootSceneLoaded takes the boot scene's name from it.
 */
#include "game/GameHost.h"

#include <charconv>
#include <cmath>

#include <system_error>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Services/Files.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"

namespace game {

std::filesystem::path ContentRoot(const GameHostOptions& options) {
  return options.contentDir.empty() ? engine::ContentLoader::DefaultRoot() : options.contentDir;
}

GameStart StartGame(engine::Engine& world, const GameHostOptions& options) {
  GameStart start;
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(options.dataDir)) {
    start.error = "cannot use data folder '" + options.dataDir.string() + "': " + (ec ? ec.message() : "not a folder");
    return start;
  }

  engine::Random::InitState(options.seed);
  // Registering again replaces the same factories, so a second start in one process is harmless.
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  engine::RegisterEngineTypes(registry);
  RegisterGameTypes(registry);

  engine::Files::Get(world).SetPersistentDataPath(options.dataDir);
  engine::PublisherSdk::Get(world).SetInitDelay(options.sdkDelay);
  engine::AnalyticsSdk::Get(world).SetInitDelay(options.sdkDelay);
  engine::EventSdk::Get(world).SetInitDelay(options.sdkDelay);

  const std::filesystem::path root = ContentRoot(options);
  engine::SceneManager& scenes = world.Scenes();
  // Two entries are the minimum because entries 0 and 1 are both read below; the size is looked at
  // only once the content is installed.
  if (!engine::InstallContent(world, root) || scenes.BuildList().size() < 2) {
    start.error = "cannot start: the content in '" + root.string() + "' has no usable build list (see above)";
    return start;
  }
  start.bootScene = scenes.BuildList()[1];
  scenes.LoadSceneImmediate(scenes.BuildList()[0]);
  scenes.LoadScene(1);
  start.ok = true;
  return start;
}

bool BootSceneLoaded(engine::Engine& world, const GameStart& start) {
  return start.ok && world.Scenes().GetSceneByName(start.bootScene) != nullptr;
}

// The `p == end` test refuses trailing text: "12abc" parses as 12 but stops at the "a". `out` may
// then already hold 12, so use it only when the result is true.
bool ParseFlagNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool ParseFlagSeed(const std::string& text, std::uint32_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

void StopGame() { SaveFile::DestroyInstance(); }

}  // namespace game
