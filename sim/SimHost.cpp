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
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Files.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"

namespace sim {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;
// The longest boot: the SDK grace period (5 s) and the level load, with room to spare.
constexpr long long kMaxBootFrames = 60 * 60;
constexpr long long kSettleFrames = 60;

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
    const std::string startupScene = scenes.BuildList()[0];
    const std::string bootScene = scenes.BuildList()[1];
    scenes.LoadSceneImmediate(startupScene);
    scenes.LoadScene(1);

    const auto start = std::chrono::steady_clock::now();
    // The boot (SDK waits, the level's load) is not counted: the minutes are minutes of play,
    // from the frame the level scene is active. A level that never comes up is reported and the
    // count starts anyway once the boot's longest possible wait is over.
    long long bootFrames = 0;
    for (;;) {
      world.Step(kFrameStep);
      ++bootFrames;
      if (bootFrames == 1 && !scenes.GetSceneByName(bootScene)) {
        std::fprintf(stderr, "magicschool-sim: the boot scene '%s' did not load (see above)\n", bootScene.c_str());
        exitCode = 1;
        break;
      }
      engine::Scene* active = scenes.GetActiveScene();
      if (active && active->Name() != bootScene && active->Name() != startupScene) {
        if (!options.quiet)
          std::printf("sim: level '%s' is up after %lld boot frames (%.2f s)\n", active->Name().c_str(), bootFrames,
                      bootFrames * kFrameStep);
        break;
      }
      if (bootFrames >= kMaxBootFrames) {
        engine::Log::Warning("sim: no level scene became active during the boot; counting play time from now");
        break;
      }
    }

    const long long frames = exitCode == 0 ? std::llround(options.minutes * 60.0 * 60.0) : 0;
    const long long framesPerMinute = 60 * 60;
    for (long long f = 1; f <= frames; ++f) {
      world.Step(kFrameStep);
      if (f % framesPerMinute == 0 && !options.quiet)
        std::printf("sim: minute %lld of %.4g done (%.1f s of wall time)\n", f / framesPerMinute, options.minutes,
                    WallSeconds(start));
    }
    // A short settle: the play timer sums float frame steps, so a minute completes a frame or
    // two after the clock's, and its queued analytics go out one per frame after that.
    if (exitCode == 0)
      for (long long f = 0; f < kSettleFrames; ++f) world.Step(kFrameStep);
    if (exitCode == 0) {
      double wall = WallSeconds(start);
      std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
                  frames * kFrameStep / 60.0, wall, wall > 0 ? frames / wall : 0.0);
      if (!options.quiet && game::SaveFile::HasInstance()) {
        game::SaveFile& save = game::SaveFile::Instance();
        std::printf("sim: save: %d play minutes, level %d, %zu analytics events delivered\n", save.playMinutes,
                    save.level + 1, engine::SdkEventLog::Get().Lines().size());
      }
    }
  }
  // The save outlives the world: the level's components still read it while they are destroyed.
  game::SaveFile::DestroyInstance();
  return exitCode;
}

}  // namespace sim
