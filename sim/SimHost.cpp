#include "sim/SimHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/SdkEventLog.h"
#include "game/GameSession.h"
#include "game/Save/SaveFile.h"

namespace sim {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr long long kFramesPerMinute = 60 * 60;
// The longest boot: the SDK grace period (5 s) and the level load, with room to spare.
constexpr long long kMaxBootFrames = 60 * 60;
// A short settle after the last minute: the level's play timer may count its last minute a frame
// after the run's clock, and that minute's analytics go out one per frame.
constexpr long long kSettleFrames = 60;

double WallSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "magicschool-sim: %s\n", why.c_str());
  return 1;
}
}  // namespace

int RunSimulation(const SimOptions& options) {
  engine::Log::SetConsoleLevel(options.quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);
  game::GameSession session(options.session);
  if (!session.Start()) return Fail(session.Error());

  // The boot (SDK waits, the level's load) is not counted: the minutes are minutes of play,
  // from the frame the level scene is active. A level that never comes up is reported and the
  // count starts anyway once the boot's longest possible wait is over.
  engine::SceneManager& scenes = session.World().Scenes();
  const auto wallStart = std::chrono::steady_clock::now();
  for (long long bootFrames = 1;; ++bootFrames) {
    if (!session.Step(kFrameStep)) return Fail(session.Error());
    if (bootFrames == 1 && !session.BootSceneLoaded())
      return Fail("the boot scene '" + session.BootScene() + "' did not load (see above)");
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

  // The options hold at most game::kMaxRunMinutes, so the count fits.
  const long long frames = std::llround(options.minutes * static_cast<double>(kFramesPerMinute));
  for (long long f = 1; f <= frames; ++f) {
    if (!session.Step(kFrameStep)) return Fail(session.Error());
    if (f % kFramesPerMinute == 0 && !options.quiet)
      std::printf("sim: minute %lld of %.10g done (%.1f s of wall time)\n", f / kFramesPerMinute, options.minutes,
                  WallSeconds(wallStart));
  }
  for (long long f = 0; f < kSettleFrames; ++f)
    if (!session.Step(kFrameStep)) return Fail(session.Error());

  const double wall = WallSeconds(wallStart);
  std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
              static_cast<double>(frames) / static_cast<double>(kFramesPerMinute), wall,
              wall > 0 ? static_cast<double>(frames) / wall : 0.0);
  if (!options.quiet && game::SaveFile::HasInstance()) {
    game::SaveFile& save = game::SaveFile::Instance();
    std::printf("sim: save: %d play minutes, level %d, %zu analytics events delivered\n", save.playMinutes,
                save.level + 1, engine::SdkEventLog::Get().Lines().size());
  }
  return 0;
}

}  // namespace sim
