#include "sim/SimHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Services/Files.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"

namespace sim {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;

double WallSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int RunSimulation(const SimOptions& options) {
  engine::Log::SetConsoleLevel(options.quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(options.dataDir)) {
    std::fprintf(stderr, "magicschool-sim: cannot use data folder '%s': %s\n", options.dataDir.c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return 1;
  }

  engine::Random::InitState(options.seed);
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);

  int exitCode = 0;
  {
    engine::Engine world;
    engine::Files::Get().SetPersistentDataPath(options.dataDir);
    engine::PublisherSdk::Get().SetInitDelay(options.sdkDelay);
    engine::AnalyticsSdk::Get().SetInitDelay(options.sdkDelay);
    engine::EventSdk::Get().SetInitDelay(options.sdkDelay);

    std::filesystem::path root = options.contentDir.empty() ? engine::ContentLoader::DefaultRoot()
                                                            : std::filesystem::path(options.contentDir);
    engine::SceneManager& scenes = world.Scenes();
    if (!engine::InstallContent(world, root) || scenes.BuildList().size() < 2) {
      std::fprintf(stderr, "magicschool-sim: cannot start: the content in '%s' has no usable build list (see above)\n",
                   root.string().c_str());
      return 1;
    }
    const std::string bootScene = scenes.BuildList()[1];
    scenes.LoadSceneImmediate(scenes.BuildList()[0]);
    scenes.LoadScene(1);

    const auto start = std::chrono::steady_clock::now();
    const long long frames = std::llround(options.minutes * 60.0 * 60.0);
    const long long framesPerMinute = 60 * 60;
    for (long long f = 1; f <= frames; ++f) {
      world.Step(kFrameStep);
      if (f == 1 && !scenes.GetSceneByName(bootScene)) {
        std::fprintf(stderr, "magicschool-sim: the boot scene '%s' did not load (see above)\n", bootScene.c_str());
        exitCode = 1;
        break;
      }
      if (f % framesPerMinute == 0 && !options.quiet)
        std::printf("sim: minute %lld of %.4g done (%.1f s of wall time)\n", f / framesPerMinute, options.minutes,
                    WallSeconds(start));
    }
    if (exitCode == 0) {
      double wall = WallSeconds(start);
      std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
                  frames * kFrameStep / 60.0, wall, wall > 0 ? frames / wall : 0.0);
    }
    // The save belongs to this run's persistent folder; let it go with the world.
    game::SaveFile::DestroyInstance();
  }
  return exitCode;
}

}  // namespace sim
