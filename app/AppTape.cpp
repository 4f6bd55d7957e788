/*
 * Prepares a run's input tape, either a recording to play back or a new one to write, and returns
 * an empty string or the reason it cannot. A replay overwrites the session's seed and SDK delay
 * with the recorded ones, while a recording copies them into its header, so Open has to come
 * before the session uses them.
 */
#include "app/AppTape.h"

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Log.h"

namespace app {

std::string AppTape::Open(const AppOptions& options, game::SessionOptions& session, const std::string& screenshot) {
  const std::filesystem::path content =
      session.contentDir.empty() ? engine::ContentLoader::DefaultRoot() : session.contentDir;
  std::string error;
  if (!options.replay.empty()) {
    replay = std::make_unique<engine::InputReplay>();
    const std::string what = "cannot replay '" + options.replay + "': ";
    if (!replay->Open(options.replay, error)) return what + error;
    if (!replay->Warning().empty()) engine::Log::Warning("replay: " + replay->Warning());
    if (const std::string mismatch = engine::ReplayMismatch(replay->Header(), content); !mismatch.empty()) {
      if (!options.replayAnyway) return what + mismatch + " (--replay-anyway plays it all the same)";
      engine::Log::Warning("replay: " + mismatch + "; played anyway, it may part from the recorded run");
    }
    // Follows the mismatch check, so a recording refused there leaves the data folder as it was.
    if (!engine::PrepareReplayFolder(replay->Header(), session.dataDir, error)) return what + error;
    session.seed = replay->Header().seed;
    session.sdkDelay = replay->Header().sdkDelay;
    return {};
  }
  if (options.record.empty()) return {};
  const std::string what = "cannot write --record '" + options.record + "': ";
  engine::OutputFile file;
  // `reason` chains the checks: the first to fill it skips the rest. The path is checked before
  // Open, the opened file after it.
  std::string reason = engine::InsideFolderCheck(options.record, session.dataDir);
  if (reason.empty() && file.Open(options.record, reason)) reason = engine::OutsideFolderCheck(file, session.dataDir);
  if (reason.empty() && !screenshot.empty() && file.IsSameFileAs(screenshot)) reason = "it is the --screenshot file";
  if (!reason.empty()) {
    file.Discard();
    return what + reason;
  }
  engine::RecordingHeader header;
  header.gameVersion = engine::GameVersion();
  header.contentHash = engine::ContentHash(content);
  header.seed = session.seed;
  header.sdkDelay = session.sdkDelay;
  header.host = "window";
  header.bot = options.bot ? (options.botKind == bot::BotKind::Full ? "full" : "guidance") : "";
  // Read before the run begins, so the header holds the files it started from.
  header.startFiles = engine::ReadStartFiles(session.dataDir);
  record = std::make_unique<engine::InputRecorder>();
  if (!record->Start(std::move(file), header, error)) return what + error;
  return {};
}

}  // namespace app
