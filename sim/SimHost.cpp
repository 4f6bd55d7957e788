#include "sim/SimHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/SdkEventLog.h"
#include "game/GameHost.h"
#include "game/Save/SaveFile.h"

namespace sim {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;
// The longest boot: the SDK grace period (5 s) and the level load, with room to spare.
constexpr long long kMaxBootFrames = 60 * 60;
// A short settle after the last minute: the play timer sums float frame steps, so a minute
// completes a frame or two after the clock's, and its queued analytics go out one per frame.
constexpr long long kSettleFrames = 60;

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
      exitCode = 1;
    }

    // The boot (SDK waits, the level's load) is not counted: the minutes are minutes of play,
    // from the frame the level scene is active. A level that never comes up is reported and the
    // count starts anyway once the boot's longest possible wait is over.
    engine::SceneManager& scenes = world.Scenes();
    const auto wallStart = std::chrono::steady_clock::now();
    for (long long bootFrames = 1; exitCode == 0; ++bootFrames) {
      world.Step(kFrameStep);
      if (bootFrames == 1 && !game::BootSceneLoaded(world, start)) {
        std::fprintf(stderr, "magicschool-sim: the boot scene '%s' did not load (see above)\n", start.bootScene.c_str());
        exitCode = 1;
        break;
      }
      engine::Scene* active = scenes.GetActiveScene();
      if (active && active->BuildIndex() > 1) {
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
                    WallSeconds(wallStart));
    }
    if (exitCode == 0) {
      for (long long f = 0; f < kSettleFrames; ++f) world.Step(kFrameStep);
      double wall = WallSeconds(wallStart);
      std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
                  frames * kFrameStep / 60.0, wall, wall > 0 ? frames / wall : 0.0);
      if (!options.quiet && game::SaveFile::HasInstance()) {
        game::SaveFile& save = game::SaveFile::Instance();
        std::printf("sim: save: %d play minutes, level %d, %zu analytics events delivered\n", save.playMinutes,
                    save.level + 1, engine::SdkEventLog::Get().Lines().size());
      }
    }
  }
  // After the world: the level's components still read the save while they are destroyed.
  game::StopGame();
  return exitCode;
}

}  // namespace sim
