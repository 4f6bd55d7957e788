#include "engine/Sdk/SdkEventLog.h"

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
  std::string error;
  if (!Files::Get(_engine).AppendAllText(FilePath(), line + '\n', &error) && !_warned) {
    _warned = true;
    Log::Warning("SDK events cannot be written to " + std::string(kFileName) + " (" + error +
                 "); going on without the file");
  }
  _lines.push_back(std::move(line));
}

}  // namespace engine
