#include "sim/SimHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "game/GameHost.h"

namespace sim {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;

double WallSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int RunSimulation(const SimOptions& options) {
  engine::Log::SetConsoleLevel(options.quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);

  int exitCode = 0;
  {
    engine::Engine world;
    game::GameHostOptions host;
    host.dataDir = options.dataDir;
    host.contentDir = options.contentDir;
    host.seed = options.seed;
    host.sdkDelay = options.sdkDelay;
    const game::GameStart start = game::StartGame(world, host);
    if (!start.ok) {
      std::fprintf(stderr, "magicschool-sim: %s\n", start.error.c_str());
      game::StopGame();
      return 1;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    const long long frames = std::llround(options.minutes * 60.0 * 60.0);
    const long long framesPerMinute = 60 * 60;
    for (long long f = 1; f <= frames; ++f) {
      world.Step(kFrameStep);
      if (f == 1 && !game::BootSceneLoaded(world, start)) {
        std::fprintf(stderr, "magicschool-sim: the boot scene '%s' did not load (see above)\n", start.bootScene.c_str());
        exitCode = 1;
        break;
      }
      if (f % framesPerMinute == 0 && !options.quiet)
        std::printf("sim: minute %lld of %.4g done (%.1f s of wall time)\n", f / framesPerMinute, options.minutes,
                    WallSeconds(wallStart));
    }
    if (exitCode == 0) {
      double wall = WallSeconds(wallStart);
      std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
                  frames * kFrameStep / 60.0, wall, wall > 0 ? frames / wall : 0.0);
    }
    // The save belongs to this run's persistent folder; let it go with the world.
    game::StopGame();
  }
  return exitCode;
}

}  // namespace sim
