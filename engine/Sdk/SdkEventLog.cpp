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

void SdkEventLog::Write(std::string line) {
  Files& files = Files::Get(_engine);
  const std::filesystem::path path = FilePath();
  std::string error;
  bool written = false;
  // Appends are whole, but a crash in an earlier run (or a failed append whose cut-back failed
  // too) can leave a piece of a line at the end; the next line must not be glued to it. The file
  // is read only when that can be: at the first line of the run and after a failure.
  std::optional<std::string> old = _checkEnd ? files.ReadAllText(path) : std::nullopt;
  if (old && !old->empty() && old->back() != '\n') {
    old->erase(old->find_last_of('\n') + 1);  // npos + 1 == 0: the whole file is one piece
    written = files.WriteAllText(path, *old + line + '\n', &error);
  } else {
    written = files.AppendAllText(path, line + '\n', &error);
  }
  _checkEnd = !written;
  if (!written && !_warned) {
    _warned = true;
    Log::Warning("SDK events cannot be written to " + std::string(kFileName) + " (" + error +
                 "); going on without the file");
  }
  _lines.push_back(std::move(line));
}

}  // namespace engine
