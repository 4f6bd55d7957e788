#include "engine/Sdk/SdkEventLog.h"

#include <optional>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Files.h"

namespace engine {

SdkEventLog& SdkEventLog::Get() { return Get(Engine::Current()); }

SdkEventLog& SdkEventLog::Get(Engine& engine) {
  return engine.Services().GetOr<SdkEventLog>([&engine] { return std::make_shared<SdkEventLog>(engine); });
}

std::filesystem::path SdkEventLog::FilePath() const {
  Files& files = Files::Get(_engine);
  return Files::Combine(files.PersistentDataPath(), kFileName);
}

namespace {
// Longer than any line the game writes: the end of the log is looked at this far back, never
// further, so a huge log (or one that never ends) costs no more than this to check.
constexpr std::size_t kEndLook = 64 * 1024;
}  // namespace

// Appends are whole, but a crash in an earlier run (or a failed append whose cut-back failed too)
// can leave a piece of a line at the end; the next line must not be glued to it. The end is looked
// at only when that can be: at the first line of the run and after a failure. Returns what goes
// before the line (nothing, or a line break after a piece too long to be one of the game's
// lines), or nothing at all with `error` when the piece could not be cut off: the line is then
// not appended either, so it is never glued to the piece.
std::optional<std::string> SdkEventLog::MendEnd(const std::filesystem::path& path, std::string& error) {
  Files& files = Files::Get(_engine);
  IFileSystem& fs = files.FileSystem();
  if (!fs.IsRegularFile(path)) return "";  // nothing yet, or not a file the append will take
  const std::optional<IFileSystem::FileEnd> end = fs.ReadEnd(path, kEndLook, error);
  if (!end || end->bytes.empty() || end->bytes.back() == '\n') return "";
  const std::size_t lineBreak = end->bytes.find_last_of('\n');
  if (lineBreak == std::string::npos && end->size > end->bytes.size()) {
    Log::Warning(std::string(kFileName) + " ends in more than " + std::to_string(kEndLook / 1024) +
                 " KiB without a line break (not a line the game wrote); a line break is put after it");
    return "\n";
  }
  const std::uint64_t keep = end->size - end->bytes.size() + (lineBreak == std::string::npos ? 0 : lineBreak + 1);
  if (!fs.Truncate(path, keep, error)) return std::nullopt;
  Log::Warning("A piece of a line (" + std::to_string(end->size - keep) + " bytes) at the end of " +
               std::string(kFileName) + ", left by an earlier run, is cut off");
  return "";
}

void SdkEventLog::Write(std::string line) {
  Files& files = Files::Get(_engine);
  const std::filesystem::path path = FilePath();
  std::string error;
  const std::optional<std::string> before = _checkEnd ? MendEnd(path, error) : std::string();
  const bool written = before && files.AppendAllText(path, *before + line + '\n', &error);
  _checkEnd = !written;
  if (!written && !_warned) {
    _warned = true;
    Log::Warning("SDK events cannot be written to " + std::string(kFileName) + " (" + error +
                 "); going on without the file");
  }
  _lines.push_back(std::move(line));
}

}  // namespace engine
