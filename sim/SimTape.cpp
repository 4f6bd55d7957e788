/*
 * Prepares the input tape before the first game. OpenReplay comes first: it loads the recording,
 * holds it against the present content and derives the options to run with. StartTape then reads
 * that replay's header to fill the data folder, or writes a new header for a recorded run. Both
 * describe the content by the same root and override texts, so a header and its later check speak
 * of the same thing.
 */
#include "sim/SimTape.h"

#include <filesystem>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Log.h"

namespace sim {

namespace {
std::filesystem::path ContentRoot(const game::SessionOptions& session) {
  return session.contentDir.empty() ? engine::ContentLoader::DefaultRoot() : session.contentDir;
}
}  // namespace

std::string OpenReplay(const SimOptions& options, engine::InputReplay& replay, SimOptions& run) {
  std::string error;
  if (!replay.Open(options.replay, error)) return "cannot replay '" + options.replay + "': " + error;
  if (!replay.Warning().empty()) engine::Log::Warning("replay: " + replay.Warning());
  if (const std::string mismatch =
          engine::ReplayMismatch(replay.Header(), ContentRoot(options.session), options.overrides.Texts());
      !mismatch.empty()) {
    if (!options.replayAnyway)
      return "cannot replay '" + options.replay + "': " + mismatch + " (--replay-anyway plays it all the same)";
    engine::Log::Warning("replay: " + mismatch + "; played anyway, it may part from the recorded run");
  }
  // The recorded run's seed and SDK delay, whatever the command line says.
  run = options;
  // Must follow the copy above, which would put the command line's values back.
  run.session.seed = replay.Header().seed;
  run.session.sdkDelay = replay.Header().sdkDelay;
  return {};
}

std::string StartTape(const SimOptions& options, const engine::InputReplay* replay, engine::OutputFile file,
                      engine::InputRecorder& recording) {
  std::string error;
  if (replay && !engine::PrepareReplayFolder(replay->Header(), options.session.dataDir, error)) return error;
  // A closed file means no --record was given, so a plain replay ends here.
  if (!file.IsOpen()) return {};
  engine::RecordingHeader header;
  header.gameVersion = engine::GameVersion();
  header.contentHash = engine::ContentHash(ContentRoot(options.session), options.overrides.Texts());
  header.seed = options.session.seed;
  header.sdkDelay = options.session.sdkDelay;
  header.host = "sim";
  header.bot = options.bot ? (options.botKind == bot::BotKind::Full ? "full" : "guidance") : "";
  header.restartEvery = options.restartEvery;
  header.killEvery = options.killEvery;
  // Read before a game has run, while the folder still holds what the run starts from.
  header.startFiles = engine::ReadStartFiles(options.session.dataDir);
  if (!recording.Start(std::move(file), header, error))
    return "cannot write --record '" + options.record + "': " + error;
  return {};
}

}  // namespace sim
