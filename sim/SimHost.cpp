#include "sim/SimHost.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "bot/Bot.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/DiskFileSystem.h"
#include "engine/Services/FileWatcher.h"
#include "engine/Services/FolderLock.h"
#include "engine/Services/Input.h"
#include "engine/Services/OutputFile.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/LiveContent.h"
#include "game/Save/SaveFile.h"
#include "sim/RunRecord.h"
#include "sim/SavedMoney.h"
#include "sim/SimTape.h"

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
// Salts of the two restart schedules, so that --restart-every and --kill-every with the same
// minutes do not pick the same frames.
constexpr std::uint64_t kQuitSalt = 0x51a7, kKillSalt = 0x6b11;

double WallSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Fail(const std::string& why, int status = 1) {
  std::fprintf(stderr, "magicschool-sim: %s\n", why.c_str());
  return status;
}

constexpr int kExitUsage = 2;
constexpr int kExitFolderInUse = 5;
constexpr int kExitOutputFailed = 6;

// The outputs the command line names, opened before the run, so that a path that cannot be
// written is told at once rather than after an hour of play, and before the save is read (a
// report onto the save would destroy it). Each must be a regular file outside the data folder,
// and the two must be two files.
struct Outputs {
  engine::OutputFile report, chart, recording;

  std::string Open(const SimOptions& options) {
    std::string error = OpenOne("--report", options.report, options.session.dataDir, report);
    if (error.empty()) error = OpenOne("--chart", options.chart, options.session.dataDir, chart);
    if (error.empty()) error = OpenOne("--record", options.record, options.session.dataDir, recording);
    if (error.empty() && report.IsSameFile(chart))
      error = "cannot write --report and --chart to one file ('" + options.report + "', '" + options.chart + "')";
    if (error.empty() && (recording.IsSameFile(report) || recording.IsSameFile(chart)))
      error = "cannot write --record '" + options.record + "' to the file of --report or --chart";
    if (error.empty() && !options.replay.empty())
      for (const engine::OutputFile* out : {&report, &chart, &recording})
        if (out->IsSameFileAs(options.replay))
          error = "cannot write '" + out->Path().string() + "' over the recording --replay reads";
    if (!error.empty()) Discard();
    return error;
  }
  void Discard() {
    report.Discard();
    chart.Discard();
    recording.Discard();
  }

  static std::string OpenOne(const char* flag, const std::string& path, const std::filesystem::path& dataDir,
                             engine::OutputFile& out) {
    if (path.empty()) return {};
    std::string reason = engine::InsideFolderCheck(path, dataDir);
    if (reason.empty() && out.Open(path, reason)) reason = engine::OutsideFolderCheck(out, dataDir);
    if (reason.empty()) return {};
    out.Discard();
    return std::string("cannot write ") + flag + " '" + path + "': " + reason;
  }
};

// One frame of play within each interval of `every` minutes, picked from the seed: the first
// interval's frames are 1 to F, the next F + 1 to 2F, and so on.
class RestartSchedule {
 public:
  RestartSchedule(double everyMinutes, std::uint32_t seed, std::uint64_t salt)
      : _interval(everyMinutes > 0 ? std::max(1LL, std::llround(everyMinutes * kFramesPerMinute)) : 0),
        _seed((static_cast<std::uint64_t>(seed) << 16) ^ salt) {}
  bool IsDue(long long frame) const {
    if (_interval == 0) return false;
    const long long k = (frame - 1) / _interval;
    return frame == k * _interval + 1 +
                        static_cast<long long>(Mix(_seed + static_cast<std::uint64_t>(k)) %
                                               static_cast<std::uint64_t>(_interval));
  }

 private:
  // splitmix64's finaliser: neighbouring inputs give unrelated outputs.
  static std::uint64_t Mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  long long _interval;  // frames; 0: never
  std::uint64_t _seed;
};

// The regular files of the data folder as they are at a kill, put back once the killed world is
// gone: a killed game writes nothing more, while a world taken down in order may (a window that
// saves as it closes), and the disk must show what a crash would leave.
// Links are neither followed nor put back, and the folder's lock stays as it is: the run holds it.
class FolderSnapshot {
 public:
  explicit FolderSnapshot(const std::filesystem::path& folder) : _folder(folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (IsKept(entry)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        _files.emplace_back(entry.path().filename(), bytes.str());
      }
  }
  /// False with `error` when a file could not be put back.
  bool Restore(std::string& error) const {
    std::error_code ec;
    std::vector<std::filesystem::path> now;
    for (const auto& entry : std::filesystem::directory_iterator(_folder, ec))
      if (IsKept(entry)) now.push_back(entry.path());
    for (const auto& path : now) {
      bool kept = false;
      for (const auto& [name, bytes] : _files) kept = kept || name == path.filename();
      if (!kept) std::filesystem::remove(path, ec);
    }
    engine::DiskFileSystem disk;
    for (const auto& [name, bytes] : _files) {
      std::string why;
      if (!disk.Write(_folder / name, bytes, why)) {
        error = "cannot put back '" + (_folder / name).string() + "' after a kill: " + why;
        return false;
      }
    }
    return true;
  }

 private:
  static bool IsKept(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
           entry.path().filename() != engine::FolderLock::kFileName;
  }

  std::filesystem::path _folder;
  std::vector<std::pair<std::filesystem::path, std::string>> _files;
};

void DrawProgressLine(const RunRecorder& recorder, const bot::Bot* bot) {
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
// How a game of the run ends before the next one starts.
enum class Ending {
  Quit,  ///< as a closed window: the save is written
  Kill,  ///< as a crash or a power cut: nothing more reaches the disk
};

// One game of the run: the session with the scripted input the bot pushes.
struct Game {
  std::unique_ptr<game::GameSession> session;
  std::shared_ptr<engine::ScriptedInput> input;
};

// The run's recording, or the recording it plays back (at most one of them).
struct Tape {
  engine::InputRecorder* record = nullptr;
  engine::InputReplay* replay = nullptr;

  // Where the next frame's time comes from: the recording, or the fixed step. False when the
  // recording has no frame next (`next` says what it has).
  bool NextDelta(float& delta, engine::InputReplay::Step& next) const {
    delta = kFrameStep;
    next = replay ? replay->Next(delta) : engine::InputReplay::Step::Frame;
    return next == engine::InputReplay::Step::Frame;
  }
  bool Step(Game& g, float delta) const {
    if (record) record->BeginFrame(delta);
    const bool ok = g.session->Step(delta);
    if (record) record->EndFrame();
    return ok;
  }
};

// Makes a game, plugs the input into its engine and runs its boot. The boot (SDK waits, the
// level's load) is not counted: the minutes are minutes of play, from the frame the level scene
// is active. A level that never comes up is reported and the count starts anyway once the boot's
// longest possible wait is over. Empty with `error` when the game cannot start (`setRefused`, when
// given, is raised when that is because the content refuses a --set).
std::optional<Game> BootGame(const SimOptions& options, bool tell, const Tape& tape, std::string& error,
                             bool* setRefused = nullptr) {
  Game g{std::make_unique<game::GameSession>(options.session), std::make_shared<engine::ScriptedInput>()};
  game::GameSession& session = *g.session;
  session.World().MakeCurrent();
  engine::Input::Set(g.input);  // the bot plays through the same input a person's device would feed
  if (tape.record) tape.record->Attach(session.World(), g.input, std::make_shared<engine::RecordingAudioDevice>());
  if (tape.replay) tape.replay->Attach(session.World());
  if (!session.Start()) {
    error = session.Error();
    return std::nullopt;
  }
  // Before the boot scene loads, so that every user of an overridden asset only sees its new values.
  if (!options.overrides.ApplyTo(session.World(), error)) {
    if (setRefused) *setRefused = true;
    return std::nullopt;
  }
  engine::SceneManager& scenes = session.World().Scenes();
  for (long long bootFrames = 1;; ++bootFrames) {
    float delta = kFrameStep;
    engine::InputReplay::Step next{};
    if (!tape.NextDelta(delta, next)) {
      error = "the recording ends before the level is up";
      return std::nullopt;
    }
    if (!tape.Step(g, delta)) {
      error = session.Error();
      return std::nullopt;
    }
    if (bootFrames == 1 && !session.BootSceneLoaded()) {
      error = "the boot scene '" + session.BootScene() + "' did not load (see above)";
      return std::nullopt;
    }
    engine::Scene* active = scenes.GetActiveScene();
    if (active && active->BuildIndex() > 1) {
      if (tell)
        std::printf("sim: level '%s' is up after %lld boot frames (%.2f s)\n", active->Name().c_str(), bootFrames,
                    bootFrames * kFrameStep);
      break;
    }
    if (bootFrames >= kMaxBootFrames) {
      engine::Log::Warning("sim: no level scene became active during the boot; counting play time from now");
      break;
    }
  }
  return g;
}

// Quits the game (its save written, as a closed window writes it) or kills it (nothing more
// reaches the disk), then boots a new game from the same data folder. The bot forgets the old
// world: every object it knew went with it.
bool Restart(const SimOptions& options, Ending ending, bool tell, const Tape& tape, Game& g, RunRecorder& recorder,
             bot::Bot* bot, std::string& error) {
  const bool kill = ending == Ending::Kill;
  if (tape.record) {
    engine::RecordedEvent restart;
    restart.kind = engine::RecordedEvent::Kind::Restart;
    restart.flag = kill;
    tape.record->Note(restart);
  }
  recorder.EndGame();
  const std::vector<std::string> pileIds = recorder.PileIds();
  std::optional<FolderSnapshot> disk;
  if (kill)
    disk.emplace(options.session.dataDir);
  else
    g.session->World().SetAppFocus(false);  // closing is leaving: the game writes its save now
  if (bot) bot->Forget();
  g = Game{};
  if (disk && !disk->Restore(error)) return false;
  const SavedMoney saved = ReadSavedMoney(options.session.dataDir, pileIds);
  if (tell)
    std::printf("sim: %s the game at %.2f game minutes; a new one starts from the save\n", kill ? "killed" : "quit",
                recorder.PlaySeconds() / 60);
  std::optional<Game> next = BootGame(options, tell, tape, error);
  if (!next) return false;
  g = std::move(*next);
  recorder.Resume(saved, kill);
  return true;
}

// --watch: the content folder's edits, applied as the run goes on; null without the flag.
std::unique_ptr<game::LiveContent> WatchContent(const SimOptions& options, game::GameSession& session,
                                                std::string& error) {
  if (!options.watch) return nullptr;
  auto watcher = engine::InotifyFileWatcher::Open(session.ContentRoot(), {}, error);
  if (!watcher) return nullptr;
  game::SessionOptions running = options.session;
  running.contentDir = session.ContentRoot();
  auto live = std::make_unique<game::LiveContent>(running, std::move(watcher));
  // An asset read again from its edited file takes the run's --set overrides back.
  live->afterAssetReload = [&overrides = options.overrides](engine::Engine& world, engine::DataAsset& asset) {
    if (std::string why; !overrides.ApplyTo(world, asset, why)) engine::Log::Error("sim: watch: " + why);
  };
  return live;
}

// One line per edit, one error line per broken edit (the run keeps its content). True when the
// level must be reloaded from the save.
bool TellChanges(const game::ContentChanges& changes, bool progressLine, bool quiet) {
  if (changes.Empty()) return false;
  if (!quiet) {
    std::printf("%ssim: watch: %s\n", progressLine ? "\r\033[K" : "", changes.Summary().c_str());
    std::fflush(stdout);
  }
  for (const std::string& e : changes.errors)
    engine::Log::Error("sim: watch: " + e + " (the run goes on with the content it had)");
  return changes.reloadLevel;
}

// Plays the recording's frames and restarts up to where its counted play ends (or it ends).
bool PlayRecording(const SimOptions& options, bool tell, bool progressLine, const Tape& tape, Game& g,
                   RunRecorder& recorder, bool& playEnded, std::string& error) {
  // The report shows what the simulator's bot said it did; the window keeps no such words.
  const bool doing = tape.replay->Header().host == "sim" && !tape.replay->Header().bot.empty();
  for (long long f = 1;; ++f) {
    float delta = kFrameStep;
    engine::InputReplay::Step next{};
    if (!tape.NextDelta(delta, next)) {
      using S = engine::InputReplay::Step;
      if (next != S::Quit && next != S::Kill) {
        playEnded = next == S::PlayEnds;
        return true;
      }
      if (!Restart(options, next == S::Kill ? Ending::Kill : Ending::Quit, tell, tape, g, recorder, nullptr, error))
        return false;
      continue;
    }
    if (!tape.Step(g, delta)) {
      error = g.session->Error();
      return false;
    }
    recorder.AfterFrame();
    if (doing) recorder.NoteDoing(tape.replay->Doing());
    if (progressLine && f % kProgressLineEvery == 0) DrawProgressLine(recorder, nullptr);
  }
}

int RunGames(const SimOptions& options, engine::InputReplay* replay);

}  // namespace

int RunSimulation(const SimOptions& options) {
  if (options.replay.empty()) return RunGames(options, nullptr);
  engine::InputReplay replay;
  SimOptions run;
  if (const std::string refused = OpenReplay(options, replay, run); !refused.empty()) return Fail(refused, kExitUsage);
  return RunGames(run, &replay);
}

namespace {

int RunGames(const SimOptions& options, engine::InputReplay* replay) {
  // On a terminal the progress line takes the place of the game's log lines.
  const bool progressLine = !options.quiet && ::isatty(::fileno(stdout));
  const bool tell = !options.quiet && !progressLine;
  engine::Log::SetConsoleLevel(options.quiet || progressLine ? engine::LogLevel::Warning : engine::LogLevel::Info);
  Outputs outputs;
  if (const std::string refused = outputs.Open(options); !refused.empty()) return Fail(refused, kExitUsage);
  // One game at a time on a data folder, for the whole run (its restarts are this run's games).
  // A path that cannot be a folder is left to the game's start to report.
  std::error_code made;
  std::filesystem::create_directories(options.session.dataDir, made);
  engine::FolderLock lock;
  std::string error;
  const engine::FolderLock::Outcome locked = std::filesystem::is_directory(options.session.dataDir, made)
                                                 ? lock.Take(options.session.dataDir, error)
                                                 : engine::FolderLock::Outcome::Taken;
  if (locked != engine::FolderLock::Outcome::Taken) {
    outputs.Discard();
    return Fail(error, locked == engine::FolderLock::Outcome::InUse ? kExitFolderInUse : 1);
  }
  engine::InputRecorder recording;
  if (const std::string refused = StartTape(options, replay, std::move(outputs.recording), recording);
      !refused.empty()) {
    outputs.Discard();
    return Fail(refused, kExitUsage);
  }
  const Tape tape{recording.IsRecording() ? &recording : nullptr, replay};

  bool setRefused = false;
  std::optional<Game> booted = BootGame(options, tell, tape, error, &setRefused);
  if (!booted) return Fail(error, setRefused ? kExitUsage : 1);
  Game g = std::move(*booted);
  std::unique_ptr<game::LiveContent> live = WatchContent(options, *g.session, error);
  if (options.watch && !live) return Fail("--watch: " + error);
  if (live && !options.quiet) {
    std::printf("sim: watching '%s' for content edits\n", g.session->ContentRoot().c_str());
    std::fflush(stdout);
  }

  RunRecorder recorder(options.session.seed);
  recorder.Begin();
  std::unique_ptr<bot::Bot> bot = options.bot ? bot::MakeBot(options.botKind) : nullptr;
  const RestartSchedule quits(options.restartEvery, options.session.seed, kQuitSalt);
  const RestartSchedule kills(options.killEvery, options.session.seed, kKillSalt);
  const auto wallStart = std::chrono::steady_clock::now();
  // The options hold at most game::kMaxRunMinutes, so the count fits.
  const long long frames = std::llround(options.minutes * static_cast<double>(kFramesPerMinute));
  bool stalled = false, playEnded = false;
  if (replay && !PlayRecording(options, tell, progressLine, tape, g, recorder, playEnded, error)) return Fail(error);
  for (long long f = 1; !replay && f <= frames; ++f) {
    if (bot) {
      bot->Update();
      g.input->SetJoystick(bot->Stick());
    }
    if (!tape.Step(g, kFrameStep)) return Fail(g.session->Error());
    recorder.AfterFrame();
    if (bot) recorder.NoteDoing(bot->Doing());
    if (bot && tape.record) tape.record->NoteDoing(bot->Doing());
    if (options.untilFinish && recorder.Finished()) break;
    if (bot && recorder.SecondsWithoutProgress() >= kNoProgressSeconds) {
      stalled = true;
      break;
    }
    if (progressLine && f % kProgressLineEvery == 0) DrawProgressLine(recorder, bot.get());
    if (tell && f % kFramesPerMinute == 0)
      std::printf("sim: minute %lld of %.10g done (%.1f s of wall time)\n", f / kFramesPerMinute, options.minutes,
                  WallSeconds(wallStart));
    if (live && TellChanges(live->Poll(*g.session), progressLine, options.quiet) && f < frames &&
        !Restart(options, Ending::Quit, tell, tape, g, recorder, bot.get(), error))
      return Fail(error);
    // Not after the last frame: the run ends there anyway, with its own save.
    const bool kill = kills.IsDue(f), quit = quits.IsDue(f);
    if ((kill || quit) && f < frames &&
        !Restart(options, kill ? Ending::Kill : Ending::Quit, tell, tape, g, recorder, bot.get(), error))
      return Fail(error);
  }
  g.input->SetJoystick({0, 0});
  if (progressLine) std::printf("\n");
  const double wall = WallSeconds(wallStart);
  recorder.EndPlay();
  if (tape.record) tape.record->Note(engine::RecordedEvent{engine::RecordedEvent::Kind::PlayEnds, false, 0, 0, {}});

  // A run of whole minutes lets the play timer catch up (the save's play minutes). A replay
  // settles with the recording's own frames.
  float delta = kFrameStep;
  engine::InputReplay::Step next{};
  if (replay)
    while (playEnded && tape.NextDelta(delta, next))
      if (!tape.Step(g, delta)) return Fail(g.session->Error());
  if (!replay && !recorder.Finished() && !stalled)
    for (long long s = 0; s < kSettleFrames; ++s)
      if (!tape.Step(g, kFrameStep)) return Fail(g.session->Error());
  // The run ends as a closed window does: the save is written, so that the disk holds what the
  // report says (a finished game's too, before the restart its finishing plate starts).
  if (tape.record) tape.record->End();
  g.session->World().SetAppFocus(false);
  RunRecord record = recorder.Finish(wall, ReadSavedMoney(options.session.dataDir, recorder.PileIds()));
  record.overrides = options.overrides.Texts();
  record.listSamples = options.reportSamples;
  if (outputs.report.IsOpen() && !outputs.report.Replace(ReportJson(record), error))
    return Fail("cannot write --report '" + options.report + "': " + error, kExitOutputFailed);
  if (outputs.chart.IsOpen() && !outputs.chart.Replace(ChartSvg(record), error))
    return Fail("cannot write --chart '" + options.chart + "': " + error, kExitOutputFailed);

  std::printf("sim: %.1f game minutes in %.2f s of wall time (%.0f frames per wall second)\n",
              record.gameSeconds / 60.0, wall, wall > 0 ? static_cast<double>(record.frames) / wall : 0.0);
  if (record.finished) std::printf("sim: finished at %.1f game seconds\n", *record.finishedAtSeconds);
  if (record.restarts > 0) std::printf("sim: %d restarts (%d of them kills)\n", record.restarts, record.kills);
  if (!options.quiet && game::SaveFile::HasInstance() && !record.finished) {
    game::SaveFile& save = game::SaveFile::Instance();
    std::printf("sim: save: %d play minutes, level %lld, %zu analytics events delivered\n", save.playMinutes,
                static_cast<long long>(save.level) + 1, engine::SdkEventLog::Get().Lines().size());
  }
  if (stalled)
    return Fail("the bot made no progress (no progress counter rose) for " +
                    std::to_string(static_cast<int>(kNoProgressSeconds / 60)) + " game minutes; stopped at " +
                    std::to_string(static_cast<int>(record.gameSeconds)) + " s",
                kExitStalled);
  return 0;
}

}  // namespace

}  // namespace sim
