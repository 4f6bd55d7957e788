/*
 * Sends each log line to stderr, to the captures alive on the calling thread and to the registered
 * sinks, in that order. The level-named calls all go through Write, which reads one process-wide
 * state behind a mutex and a thread-local list of captures. Captures enter and leave that list in
 * their constructor and destructor, so they need no lock.
 */
#include "engine/Core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
  int token;
  Log::Sink sink;
};
// Process-wide, behind one lock: the sinks and the console settings.
struct LogState {
  std::mutex mutex;
  std::vector<SinkEntry> sinks;
  int nextToken = 1;
  bool consoleEnabled = true;
  LogLevel consoleLevel = LogLevel::Info;
};
LogState& State() {
  static LogState state;
  return state;
}
// Per thread: the captures alive on this thread, innermost last.
thread_local std::vector<LogCapture*> t_captures;
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
    default:
      return "";
  }
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  LogEntry entry{level, std::string(message)};
  // One muting capture on this thread is enough to silence the console, even if a capture nested
  // inside it was made without muting.
  const bool muted =
      std::any_of(t_captures.begin(), t_captures.end(), [](const LogCapture* c) { return c->_mutedConsole; });
  std::vector<SinkEntry> sinks;
  {
    std::lock_guard lock(s.mutex);
    // Relies on the order of the enumerators: with a minimum of Warning, Info is dropped while
    // Warning and Error print. Captures and sinks are not filtered by this level.
    if (s.consoleEnabled && !muted && level >= s.consoleLevel)
      std::fprintf(stderr, "%s%s\n", Prefix(level), entry.message.c_str());
    sinks = s.sinks;  // a copy, so a sink may add or remove sinks while being called
  }
  for (LogCapture* c : std::vector<LogCapture*>(t_captures)) c->_entries.push_back(entry);
  // Called after the lock is released, since a sink that logs or removes itself would otherwise
  // wait on a mutex its own thread holds. Sinks can therefore run on several threads at once.
  for (auto& e : sinks) e.sink(entry);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back({s.nextToken, std::move(sink)});
  return s.nextToken++;
}

void Log::RemoveSink(int token) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [token](const SinkEntry& e) { return e.token == token; });
}

void Log::SetConsoleLevel(LogLevel minimum) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleLevel = minimum;
}
void Log::SetConsoleEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

LogCapture::LogCapture(bool muteConsole) : _mutedConsole(muteConsole) { t_captures.push_back(this); }

// Erased by value rather than popped, so captures may end in any order, but on the thread that
// made them.
LogCapture::~LogCapture() { std::erase(t_captures, this); }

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
