#include "engine/Core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
  int token;
  Log::Sink sink;
};
struct LogState {
  std::vector<SinkEntry> sinks;
  int nextToken = 1;
  int consoleMutes = 0;
  bool consoleEnabled = true;
  LogLevel consoleLevel = LogLevel::Info;
};
LogState& State() {
  static LogState state;
  return state;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  LogEntry entry{level, std::string(message)};
  if (s.consoleEnabled && s.consoleMutes == 0 && level >= s.consoleLevel) {
    std::fprintf(stderr, "%s%s\n", Prefix(level), entry.message.c_str());
  }
  // Copy so a sink may add or remove sinks while being called.
  auto sinks = s.sinks;
  for (auto& e : sinks) e.sink(entry);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.push_back({s.nextToken, std::move(sink)});
  return s.nextToken++;
}

void Log::RemoveSink(int token) {
  auto& v = State().sinks;
  std::erase_if(v, [token](const SinkEntry& e) { return e.token == token; });
}

void Log::SetConsoleLevel(LogLevel minimum) { State().consoleLevel = minimum; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture(bool muteConsole) : _mutedConsole(muteConsole) {
  if (_mutedConsole) State().consoleMutes++;
  _token = Log::AddSink([this](const LogEntry& e) { _entries.push_back(e); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(_token);
  if (_mutedConsole) State().consoleMutes--;
}

bool LogCapture::Contains(std::string_view text) const {
  for (auto& e : _entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& e : _entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& e : _entries) n += e.level == level;
  return n;
}

}  // namespace engine
