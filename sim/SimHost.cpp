#include "sim/SimHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Save/SaveFile.h"
#include "sim/Bot.h"
#include "sim/RunRecord.h"

namespace sim {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr long long kFramesPerMinute = 60 * 60;
// The longest boot: the SDK grace period (5 s) and the level load, with room to spare.
constexpr long long kMaxBootFrames = 60 * 60;
// A short settle after the last minute: the level's play timer may count its last minute a frame
// after the run's clock, and that minute's analytics go out one per frame.
constexpr long long kSettleFrames = 60;
// A bot that raised no progress counter for this long is stuck (exit status 3).
constexpr double kNoProgressSeconds = 10 * 60;
constexpr long long kProgressLineEvery = 600;  // frames between two redraws of the progress line

constexpr int kExitStalled = 3;

double WallSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Fail(const std::string& why, int status = 1) {
  std::fprintf(stderr, "magicschool-sim: %s\n", why.c_str());
  return status;
}

// Opens an output file before the run, so a bad path is told at once rather than after an hour.
bool OpenOutput(const std::string& path, std::ofstream& out, std::string& error) {
  if (path.empty()) return true;
  out.open(path, std::ios::binary | std::ios::trunc);
  if (!out) error = "cannot write '" + path + "'";
  return static_cast<bool>(out);
}

void DrawProgressLine(const RunRecorder& recorder, const Bot* bot) {
  char minutes[32];
  std::snprintf(minutes, sizeof minutes, "%.1f", recorder.PlaySeconds() / 60);
  std::string line = std::string("sim: ") + minutes + " min  money " + Thousands(recorder.Money()) + "  level " +
                     std::to_string(recorder.PlayerLevel());
  const std::string quest = recorder.QuestText();
  if (!quest.empty()) line += "  quest: " + quest;
  if (bot) line += "  (" + bot->Doing() + ")";
  if (line.size() > 118) line.resize(118);
  std::printf("\r%s\033[K", line.c_str());
  std::fflush(stdout);
}
}  // namespace

int RunSimulation(const SimOptions& options) {
  // On a terminal the progress line takes the place of the game's log lines.
  const bool progressLine = !options.quiet && ::isatty(::fileno(stdout));
  engine::Log::SetConsoleLevel(options.quiet || progressLine ? engine::LogLevel::Warning : engine::LogLevel::Info);
  std::ofstream reportFile, chartFile;
  std::string outputError;
  if (!OpenOutput(options.report, reportFile, outputError) || !OpenOutput(options.chart, chartFile, outputError))
    return Fail(outputError, 2);

  game::SessionOptions sessionOptions = options.session;
  game::GameSession session(sessionOptions);
  // The bot plays through the same input a person's device would feed.
  auto input = std::make_shared<engine::ScriptedInput>();
  session.World().MakeCurrent();
  engine::Input::Set(input);
  if (!session.Start()) return Fail(session.Error());

  // The boot (SDK waits, the level's load) is not counted: the minutes are minutes of play,
  // from the frame the level scene is active. A level that never comes up is reported and the
  // count starts anyway once the boot's longest possible wait is over.
  engine::SceneManager& scenes = session.World().Scenes();
  for (long long bootFrames = 1;; ++bootFrames) {
    if (!session.Step(kFrameStep)) return Fail(session.Error());
    if (bootFrames == 1 && !session.BootSceneLoaded())
      return Fail("the boot scene '" + session.BootScene() + "' did not load (see above)");
    engine::Scene* active = scenes.GetActiveScene();
    if (active && active->BuildIndex() > 1) {
      if (!options.quiet && !progressLine)
        std::printf("sim: level '%s' is up after %lld boot frames (%.2f s)\n", active->Name().c_str(), bootFrames,
                    bootFrames * kFrameStep);
      break;
    }
    if (bootFrames >= kMaxBootFrames) {
      engine::Log::Warning("sim: no level scene became active during the boot; counting play time from now");
      break;
    }
  }

  RunRecorder recorder(options.session.seed);
  recorder.Begin();
  std::unique_ptr<Bot> bot = options.bot ? std::make_unique<Bot>() : nullptr;
  const auto wallStart = std::chrono::steady_clock::now();
  // The options hold at most game::kMaxRunMinutes, so the count fits.
  const long long frames = std::llround(options.minutes * static_cast<double>(kFramesPerMinute));
  bool stalled = false;
  long long f = 1;
  for (; f <= frames; ++f) {
    if (bot) {
      bot->Update();
      input->SetJoystick(bot->Stick());
    }
    if (!session.Step(kFrameStep)) return Fail(session.Error());
    recorder.AfterFrame();
    if (options.untilFinish && recorder.Finished()) break;
    if (bot && recorder.SecondsWithoutProgress() >= kNoProgressSeconds) {
      stalled = true;
      break;
    }
    if (progressLine && f % kProgressLineEvery == 0) DrawProgressLine(recorder, bot.get());
    if (!progressLine && !options.quiet && f % kFramesPerMinute == 0)
      std::printf("sim: minute %lld of %.10g done (%.1f s of wall time)\n", f / kFramesPerMinute, options.minutes,
                  WallSeconds(wallStart));
  }
  input->SetJoystick({0, 0});
  if (progressLine) std::printf("\n");
  const double wall = WallSeconds(wallStart);
  const RunRecord& record = recorder.Finish(wall);
  if (reportFile.is_open()) reportFile << ReportJson(record);
  if (chartFile.is_open()) chartFile << ChartSvg(record);
  if (reportFile.is_open() && !reportFile.flush()) return Fail("cannot write '" + options.report + "'");
  if (chartFile.is_open() && !chartFile.flush()) return Fail("cannot write '" + options.chart + "'");

  // A run of whole minutes lets the play timer catch up (the save's play minutes).
  if (!record.finished && !stalled)
    for (long long s = 0; s < kSettleFrames; ++s)
      if (!session.Step(kFrameStep)) return Fail(session.Error());

  std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
              record.gameSeconds / 60.0, wall, wall > 0 ? static_cast<double>(record.frames) / wall : 0.0);
  if (record.finished) std::printf("sim: finished at %.1f game seconds\n", *record.finishedAtSeconds);
  if (!options.quiet && game::SaveFile::HasInstance() && !record.finished) {
    game::SaveFile& save = game::SaveFile::Instance();
    std::printf("sim: save: %d play minutes, level %d, %zu analytics events delivered\n", save.playMinutes,
                save.level + 1, engine::SdkEventLog::Get().Lines().size());
  }
  if (stalled)
    return Fail("the bot made no progress (no progress counter rose) for " +
                    std::to_string(static_cast<int>(kNoProgressSeconds / 60)) + " game minutes; stopped at " +
                    std::to_string(static_cast<int>(record.gameSeconds)) + " s",
                kExitStalled);
  return 0;
}

}  // namespace sim
