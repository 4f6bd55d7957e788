#pragma once
// Logging with three levels. Lines go to stderr and every registered sink; tests capture them
// with LogCapture and assert on what was written. The log is the process's one output, like
// stderr, so it is shared by every engine and safe to call from any thread; a capture (and its
// muting of the console) covers only the lines written on the thread that made it, so worlds
// running on two threads never see each other's lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  using Sink = std::function<void(const LogEntry&)>;
  /// Returns a token for RemoveSink. Sinks are called in the order they were added.
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
  /// The default sink writes to stderr; hosts may silence plain lines (warnings and errors stay).
  static void SetConsoleLevel(LogLevel minimum);
  static void SetConsoleEnabled(bool enabled);
};

/// Records every line written on this thread while it exists (RAII). Console output continues
/// unless muted (for this thread's lines).
class LogCapture {
 public:
  explicit LogCapture(bool muteConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return _entries; }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { _entries.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> _entries;
  bool _mutedConsole;
};

}  // namespace engine
